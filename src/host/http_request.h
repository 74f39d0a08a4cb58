#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/http.h"

namespace host {

// A request whose outcome the client sets once, on the frame thread.
class CompletableRequest : public platform::HttpRequest {
 public:
  platform::HttpResult result() const override { return result_; }
  long status() const override { return status_; }
  const platform::Bytes* body() const override { return body_ ? &*body_ : nullptr; }
  std::string error() const override { return error_; }

  void complete(platform::HttpResult result, long status, std::optional<platform::Bytes> body,
                std::string error) {
    result_ = result;
    status_ = status;
    body_ = std::move(body);
    error_ = std::move(error);
  }

 private:
  platform::HttpResult result_ = platform::HttpResult::InProgress;
  long status_ = 0;
  std::optional<platform::Bytes> body_;
  std::string error_;
};

// The journal's line for a finished GET: "GET URL -> success 200", or with a failed connection
// its reason in quotes, "GET URL -> connection-error \"cannot resolve host\"".
std::string httpJournalDetail(const std::string& url, const platform::HttpRequest& request);

// A request location that names a file: a file URL or an absolute path.
struct FileLocation {
  bool isFile = false;  // false: a network address
  std::string path;     // the file, decoded, with its links resolved once it may be read
  std::string name;     // once it may be read: its name in the packed-assets folder
  std::string refusal;  // why the file may not be read; empty when it may
};

// Packed assets are read by the same GET as network addresses. A location is a file when it is
// a "file://" URL or an absolute path; it may be read only when it lies inside
// `packedAssetsFolder`, by its name and once its symbolic links are followed (the refusal then
// says that it "lies outside the folder"). The content check holds the names of packed assets to
// this same rule.
FileLocation resolveFileLocation(const std::string& url, const std::string& packedAssetsFolder);

}  // namespace host
