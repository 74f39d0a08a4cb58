#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/expected.h"
#include "platform/assets.h"
#include "platform/http.h"

namespace host {

class Journal;

struct CurlHttpOptions {
  // The folder whose files a GET of a file URL or an absolute path may read.
  std::string packedAssetsFolder;
  long connectTimeoutSeconds = 10;
  // A transfer slower than this many bytes per second for `stallTimeoutSeconds` is aborted, so a
  // stalled server can never hold a request for ever.
  long stallBytesPerSecond = 1;
  long stallTimeoutSeconds = 30;
  // An overall limit per request in seconds (0 for none), so that an answer that trickles in
  // just fast enough, or never ends, cannot hold a request for ever either. The app asks for
  // small answers: a date, a page probe.
  long totalTimeoutSeconds = 300;
  long maxRedirects = 10;
  // The largest body taken from the network (a time answer, a web page) and the largest packed
  // asset read (a mod). A larger answer fails as a data-processing error as soon as it is known
  // to be too large, and no more of it than the limit is ever held: a hostile or broken server
  // cannot fill the memory.
  std::size_t maxAnswerBytes = std::size_t{4} << 20;
  std::size_t maxPackedAssetBytes = platform::kMaxPackedAssetBytes;  // as the simulated network
  std::string userAgent = "companion-host/1.0";
  // A file of PEM certificates trusted instead of the system's (CURLOPT_CAINFO); the system's
  // when empty. curl reads no environment variable for it.
  std::string caFile;
};

// A real network's client: outcomes of its requests are handed over by `poll()`, which the frame
// loop calls at the start of every frame.
class PolledHttpClient : public platform::HttpClient {
 public:
  // Delivers the outcomes of the transfers finished since the last call. Frame thread only.
  virtual void poll() = 0;
  // Requests sent and not yet delivered (for tests).
  virtual std::size_t pendingCount() const = 0;
};

// Makes the real network's client of one app process (a device's DeviceSetup::realHttp), or
// says why there is none.
using RealHttpFactory = std::function<engine::Expected<std::unique_ptr<PolledHttpClient>>(
    const CurlHttpOptions&, Journal*)>;

// HTTP(S) GET through libcurl, and reads of packed assets through file URLs. One worker thread
// runs all transfers through a curl multi handle; finished transfers are handed to their
// requests by `poll()`, which the frame loop calls at the start of every frame, so a request's
// outcome only ever changes on the frame thread and never blocks it.
//
// Outcomes: transfer done with status 200-399 (or a file read) is success with the body; status
// 400 and above is a protocol error with the server's body; a connection, name-lookup, TLS or
// time-out failure, an answer that is not HTTP at all, a redirect loop or a redirect to a file is
// a connection error without a body; an answer that could not be handled (a body cut short, a
// bad encoding, conflicting lengths, a body over its size limit) is a data-processing error
// without a body, so that a partial answer is never taken for a whole one. A missing or
// unreadable packed asset is a connection error without a body, as a location that cannot be
// reached.
//
// The client must outlive its requests' use; requests still running when it is destroyed fail
// with a connection error.
class CurlHttpClient final : public PolledHttpClient {
 public:
  explicit CurlHttpClient(CurlHttpOptions options = {}, Journal* journal = nullptr);
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  std::unique_ptr<platform::HttpRequest> get(const std::string& url) override;

  void poll() override;
  std::size_t pendingCount() const override;

  struct Transfer;
  struct Shared;

 private:
  void run();

  CurlHttpOptions options_;
  Journal* journal_ = nullptr;
  std::shared_ptr<Shared> shared_;
  std::thread worker_;
};

// A CurlHttpClient, as a device's real network is made (DeviceSetup::realHttp).
engine::Expected<std::unique_ptr<PolledHttpClient>> makeCurlHttpClient(
    const CurlHttpOptions& options, Journal* journal);

}  // namespace host
