#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/pending.h"
#include "platform/bytes.h"

namespace platform {

enum class HttpResult {
  InProgress,
  Success,
  ConnectionError,      // no connection, failed name lookup, failed secure connection
  ProtocolError,        // the server answered with an error status (400 and above)
  DataProcessingError,  // the answer could not be handled, for example a body cut short
};

const char* httpResultName(HttpResult result);

// One GET request. It is sent when made and completes without blocking the frame loop; a routine
// waits for it with `co_await engine::waitFor(*request)`. Destroying it releases the request and
// abandons a transfer still running.
class HttpRequest : public engine::Pending {
 public:
  virtual HttpResult result() const = 0;
  bool done() const override { return result() != HttpResult::InProgress; }
  // The HTTP status (0 when none, as for a packed asset or a connection error).
  virtual long status() const = 0;
  // The body received, or nullptr when the answer holds no body at all (as opposed to an empty
  // one).
  virtual const Bytes* body() const = 0;
  std::optional<std::string> text() const {
    const auto* b = body();
    if (!b) return std::nullopt;
    return std::string(b->begin(), b->end());
  }
  // What went wrong, for the debug log; empty on success.
  virtual std::string error() const = 0;
};

// GET of an address: http, https, or the app's packed assets by their location (a file URL or
// an absolute path under the packed-assets folder).
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual std::unique_ptr<HttpRequest> get(const std::string& url) = 0;
};

}  // namespace platform
