#include "host/curl_http_client.h"

#include <curl/curl.h>
#include <pthread.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>

#include "engine/regular_file.h"
#include "host/http_request.h"
#include "host/journal.h"

namespace host {

using platform::HttpResult;

class CurlRequest;

struct CurlHttpClient::Transfer {
  std::string requested;  // the location as the caller gave it
  std::string url;        // the URL sent to curl
  bool isFile = false;
  std::size_t maxBytes = 0;      // the most body this transfer may hold
  CurlRequest* owner = nullptr;  // frame thread only; cleared when the request goes

  // Worker thread only, until the transfer is handed over.
  CURL* easy = nullptr;
  platform::Bytes received;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // The Content-Length of the answer being read, as first given.
  std::optional<std::string> contentLength;
  // Why a callback refused the answer.
  enum class Refusal { None, TooLarge, NoMemory, ConflictingLengths } refusal = Refusal::None;

  // Set by the worker before the hand-over, without allocating: the error's text is made from
  // them on the frame thread (errorText), so that no failure of the worker's needs memory.
  HttpResult result = HttpResult::InProgress;
  long status = 0;
  bool hasBody = false;
  bool started = true;  // false: the transfer could not be started
  CURLcode code = CURLE_OK;
};

struct CurlHttpClient::Shared {
  std::mutex mutex;
  CURLM* multi = nullptr;  // null once the client is gone
  bool stopping = false;
  std::vector<std::shared_ptr<Transfer>> toStart;
  std::vector<std::shared_ptr<Transfer>> toCancel;
  std::vector<std::shared_ptr<Transfer>> finished;
  // All transfers not yet delivered, for the shutdown; frame thread only.
  std::vector<std::weak_ptr<Transfer>> outstanding;

  void wake() {
    if (multi) curl_multi_wakeup(multi);
  }
};

class CurlRequest : public CompletableRequest {
 public:
  CurlRequest(std::shared_ptr<CurlHttpClient::Shared> shared,
              std::shared_ptr<CurlHttpClient::Transfer> transfer)
      : shared_(std::move(shared)), transfer_(std::move(transfer)) {}
  ~CurlRequest() override {
    if (!transfer_) return;
    transfer_->owner = nullptr;
    if (done()) return;
    std::lock_guard lock(shared_->mutex);
    if (!shared_->multi) return;
    shared_->toCancel.push_back(transfer_);
    shared_->wake();
  }

 private:
  std::shared_ptr<CurlHttpClient::Shared> shared_;
  std::shared_ptr<CurlHttpClient::Transfer> transfer_;
};

namespace {

using Refusal = CurlHttpClient::Transfer::Refusal;

std::string refusalText(const CurlHttpClient::Transfer& t) {
  switch (t.refusal) {
    case Refusal::TooLarge:
      return "the answer is larger than its limit of " + std::to_string(t.maxBytes) + " bytes";
    case Refusal::NoMemory:
      return "no memory to hold the answer";
    case Refusal::ConflictingLengths:
      return "the answer gives conflicting lengths";
    case Refusal::None:
      break;
  }
  return {};
}

// Called by libcurl with each piece of the body; nothing may be thrown through it. Answering
// fewer bytes than given ends the transfer with CURLE_WRITE_ERROR.
std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) noexcept {
  auto* transfer = static_cast<CurlHttpClient::Transfer*>(user);
  const std::size_t bytes = size * count;
  if (bytes > transfer->maxBytes - transfer->received.size()) {
    transfer->refusal = Refusal::TooLarge;
    return 0;
  }
  try {
    if (transfer->received.capacity() == 0) {
      // An answer that states its length is received into one buffer of that size, not one
      // grown by doubling (which would need twice the answer at its last step). A stated length
      // is only a hint: a longer answer still grows, up to the limit.
      curl_off_t length = -1;
      if (curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) ==
              CURLE_OK &&
          length > 0 && static_cast<std::uint64_t>(length) <= transfer->maxBytes) {
        transfer->received.reserve(static_cast<std::size_t>(length));
      }
    }
    transfer->received.insert(transfer->received.end(), data, data + bytes);
  } catch (...) {
    transfer->refusal = Refusal::NoMemory;
    return 0;
  }
  return bytes;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

// Called by libcurl with each header line of each answer (redirects and interim answers
// included); nothing may be thrown through it. An answer whose Content-Length values disagree
// (two headers, or a list in one) has no trustworthy end: libcurl would take the last, so it is
// refused here.
std::size_t receiveHeader(char* data, std::size_t size, std::size_t count, void* user) noexcept {
  auto* transfer = static_cast<CurlHttpClient::Transfer*>(user);
  const std::size_t bytes = size * count;
  const std::string_view line(data, bytes);
  try {
    if (startsWithNoCase(line, "http/")) {
      transfer->contentLength.reset();  // a new answer begins
      return bytes;
    }
    static constexpr std::string_view kName = "content-length:";
    if (!startsWithNoCase(line, kName)) return bytes;
    std::string_view values = line.substr(kName.size());
    for (;;) {
      const std::size_t comma = values.find(',');
      const std::string_view value = trimmed(values.substr(0, comma));
      if (!transfer->contentLength) {
        transfer->contentLength = std::string(value);
      } else if (*transfer->contentLength != value) {
        transfer->refusal = Refusal::ConflictingLengths;
        return 0;
      }
      if (comma == std::string_view::npos) break;
      values.remove_prefix(comma + 1);
    }
  } catch (...) {
    transfer->refusal = Refusal::NoMemory;
    return 0;
  }
  return bytes;
}

HttpResult classify(CURLcode code) {
  switch (code) {
    case CURLE_PARTIAL_FILE:
    case CURLE_WRITE_ERROR:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_WEIRD_SERVER_REPLY:  // a negative length, a header libcurl cannot take
    case CURLE_OUT_OF_MEMORY:       // a header line larger than libcurl's limit
      return HttpResult::DataProcessingError;
    default:
      // Name lookup, connect, TLS, time-outs, a dropped connection, a missing file: the answer
      // could not be reached.
      return HttpResult::ConnectionError;
  }
}

// Allocates nothing: it runs on the worker, whose failures must not need memory.
void settle(CurlHttpClient::Transfer& t, CURLcode code) noexcept {
  t.code = code;
  if (code != CURLE_OK) {
    t.result = classify(code);
    if (code == CURLE_FILESIZE_EXCEEDED) t.refusal = Refusal::TooLarge;
    // A callback ended the transfer, or the length announced was over the limit.
    if (t.refusal != Refusal::None) t.result = HttpResult::DataProcessingError;
    return;
  }
  t.hasBody = true;
  if (t.isFile) {
    t.result = HttpResult::Success;
    return;
  }
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.status);
  t.result = t.status >= 400 ? HttpResult::ProtocolError : HttpResult::Success;
}

// Memory ran out on the worker while it held the transfer: it fails as an answer that cannot be
// held does, and lets go of what it received.
void failForNoMemory(CurlHttpClient::Transfer& t) noexcept {
  t.result = HttpResult::DataProcessingError;
  t.refusal = Refusal::NoMemory;
  t.hasBody = false;
  platform::Bytes().swap(t.received);
}

// What went wrong with a settled transfer, for its request; empty on success.
std::string errorText(const CurlHttpClient::Transfer& t) {
  if (!t.started) return "cannot start a transfer";
  if (t.refusal != Refusal::None) return refusalText(t);
  if (t.code != CURLE_OK) {
    std::string error = curl_easy_strerror(t.code);
    if (t.errorBuffer[0] != '\0') error += std::string(": ") + t.errorBuffer;
    return error;
  }
  if (t.result == HttpResult::ProtocolError) return "HTTP status " + std::to_string(t.status);
  return {};
}

std::string fileUrl(const std::string& path) {
  std::string url = "file://";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

}  // namespace

CurlHttpClient::CurlHttpClient(CurlHttpOptions options, Journal* journal)
    : options_(std::move(options)), journal_(journal), shared_(std::make_shared<Shared>()) {
  static std::once_flag globalInit;
  std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  shared_->multi = curl_multi_init();
  worker_ = std::thread([this] { run(); });
}

CurlHttpClient::~CurlHttpClient() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
    shared_->wake();
  }
  worker_.join();
  {
    std::lock_guard lock(shared_->mutex);
    curl_multi_cleanup(shared_->multi);
    shared_->multi = nullptr;
  }
  for (const auto& weak : shared_->outstanding) {
    auto transfer = weak.lock();
    if (transfer && transfer->owner && !transfer->owner->done()) {
      transfer->owner->complete(HttpResult::ConnectionError, 0, std::nullopt,
                                "the HTTP client was shut down");
    }
  }
}

std::unique_ptr<platform::HttpRequest> CurlHttpClient::get(const std::string& url) {
  auto transfer = std::make_shared<Transfer>();
  auto request = std::make_unique<CurlRequest>(shared_, transfer);
  const FileLocation file = resolveFileLocation(url, options_.packedAssetsFolder);
  const auto refuse = [&](HttpResult result, std::string error) {
    request->complete(result, 0, std::nullopt, std::move(error));
    if (journal_) journal_->record("http", httpJournalDetail(url, *request));
  };
  if (!file.refusal.empty()) {
    refuse(HttpResult::ConnectionError, file.refusal);
    return request;
  }
  if (file.isFile) {
    // libcurl reads a file whatever it is and however large: a packed asset is held to its limit,
    // and to a regular file (a pipe would hold the worker for ever), before a transfer starts,
    // as the simulated network holds it.
    const auto size = engine::regularFileSize(file.path);
    if (size && *size > options_.maxPackedAssetBytes) {
      refuse(HttpResult::DataProcessingError, "the answer is larger than its limit of " +
                                                  std::to_string(options_.maxPackedAssetBytes) +
                                                  " bytes");
      return request;
    }
    if (!size && size.error().failure == engine::FileFailure::NotAFile) {
      refuse(HttpResult::ConnectionError, "cannot read packed asset " + size.error().message);
      return request;
    }
  }
  transfer->requested = url;
  transfer->url = file.isFile ? fileUrl(file.path) : url;
  transfer->isFile = file.isFile;
  transfer->maxBytes = file.isFile ? options_.maxPackedAssetBytes : options_.maxAnswerBytes;
  transfer->owner = request.get();
  shared_->outstanding.push_back(transfer);
  std::lock_guard lock(shared_->mutex);
  shared_->toStart.push_back(std::move(transfer));
  shared_->wake();
  return request;
}

void CurlHttpClient::poll() {
  std::vector<std::shared_ptr<Transfer>> finished;
  {
    std::lock_guard lock(shared_->mutex);
    finished.swap(shared_->finished);
  }
  for (auto& t : finished) {
    CurlRequest* owner = t->owner;
    if (!owner) continue;
    t->owner = nullptr;
    std::optional<platform::Bytes> body;
    if (t->hasBody) body = std::move(t->received);
    owner->complete(t->result, t->status, std::move(body), errorText(*t));
    if (journal_) journal_->record("http", httpJournalDetail(t->requested, *owner));
  }
  // Delivered and abandoned transfers leave the list (no allocation: it only shrinks).
  std::erase_if(shared_->outstanding, [](const std::weak_ptr<Transfer>& w) {
    auto t = w.lock();
    return !t || !t->owner;
  });
}

std::size_t CurlHttpClient::pendingCount() const {
  std::size_t count = 0;
  for (const auto& weak : shared_->outstanding) {
    auto t = weak.lock();
    if (t && t->owner) ++count;
  }
  return count;
}

namespace {

// A write to a connection the server closed must fail with EPIPE instead of killing the process;
// blocking the signal in the worker thread keeps that local to the transfers.
void blockBrokenPipeSignal() {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

// Sets up `easy` for one transfer: its URL, where its body and headers go, its limits, the
// protocols it may use and its time-outs.
void configure(CURL* easy, CurlHttpClient::Transfer& t, const CurlHttpOptions& options) {
  curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &receive);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &receiveHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
  // An announced length over the limit ends the transfer before any of the body is read.
  if (t.maxBytes > 0) {
    curl_easy_setopt(
        easy, CURLOPT_MAXFILESIZE_LARGE,
        static_cast<curl_off_t>(std::min<std::size_t>(
            t.maxBytes, static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max()))));
  }
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, options.maxRedirects);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, options.stallBytesPerSecond);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, options.stallTimeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, options.totalTimeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, options.userAgent.c_str());
  if (!options.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
}

// The transfers that curl runs, by their easy handle; the worker thread's alone. Those still
// running when it goes are taken from curl and cleaned up.
class RunningTransfers {
 public:
  using Transfer = CurlHttpClient::Transfer;

  RunningTransfers(CURLM* multi, const CurlHttpOptions& options)
      : multi_(multi), options_(options) {}
  ~RunningTransfers() {
    for (auto& [easy, t] : active_) {
      curl_multi_remove_handle(multi_, easy);
      curl_easy_cleanup(easy);
      t->easy = nullptr;
    }
  }
  RunningTransfers(const RunningTransfers&) = delete;
  RunningTransfers& operator=(const RunningTransfers&) = delete;

  // Hands the transfer to curl; false, with the transfer failed as a connection error, when it
  // cannot be started.
  bool start(const std::shared_ptr<Transfer>& t) {
    CURL* easy = curl_easy_init();
    if (!easy) return cannotStart(*t);
    t->easy = easy;
    configure(easy, *t, options_);
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
      curl_easy_cleanup(easy);
      t->easy = nullptr;
      return cannotStart(*t);
    }
    active_.emplace(easy, t);
    return true;
  }

  // Memory ran out on the worker: every transfer curl runs fails as an answer that cannot be held
  // does, and goes to the frame thread as far as there is memory to hand it over.
  void failAll(CurlHttpClient::Shared& shared) noexcept {
    for (auto& [easy, t] : active_) {
      failForNoMemory(*t);
      curl_multi_remove_handle(multi_, easy);
      curl_easy_cleanup(easy);
      t->easy = nullptr;
      try {
        std::lock_guard lock(shared.mutex);
        shared.finished.push_back(t);
      } catch (const std::bad_alloc&) {
      }
    }
    active_.clear();
  }

  // Stops a transfer whose request went; one that is not running any more is left as it is.
  void cancel(Transfer& t) {
    if (t.easy) release(t);
  }

  // Lets curl move every transfer on, then settles the finished ones and adds them to `done`.
  void perform(std::vector<std::shared_ptr<Transfer>>& done) {
    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      auto it = active_.find(message->easy_handle);
      if (it == active_.end()) continue;
      std::shared_ptr<Transfer> t = it->second;
      settle(*t, message->data.result);
      release(*t);
      done.push_back(std::move(t));
    }
  }

 private:
  static bool cannotStart(Transfer& t) {
    t.result = HttpResult::ConnectionError;
    t.started = false;
    return false;
  }

  void release(Transfer& t) {
    curl_multi_remove_handle(multi_, t.easy);
    curl_easy_cleanup(t.easy);
    active_.erase(t.easy);
    t.easy = nullptr;
  }

  CURLM* multi_;
  const CurlHttpOptions& options_;
  std::unordered_map<CURL*, std::shared_ptr<Transfer>> active_;
};

// What the frame thread asked the worker for since it last looked.
struct WorkerTasks {
  std::vector<std::shared_ptr<CurlHttpClient::Transfer>> starting;
  std::vector<std::shared_ptr<CurlHttpClient::Transfer>> cancelling;
};

// Takes the transfers to start and to cancel; false once the client is stopping.
bool takeTasks(CurlHttpClient::Shared& shared, WorkerTasks& tasks) {
  std::lock_guard lock(shared.mutex);
  if (shared.stopping) return false;
  tasks.starting.swap(shared.toStart);
  tasks.cancelling.swap(shared.toCancel);
  return true;
}

// Gives the finished transfers to the frame thread, which delivers them at its next poll.
void handOver(CurlHttpClient::Shared& shared,
              std::vector<std::shared_ptr<CurlHttpClient::Transfer>> done) {
  if (done.empty()) return;
  std::lock_guard lock(shared.mutex);
  for (auto& t : done)
    shared.finished.push_back(std::move(t));
}

}  // namespace

void CurlHttpClient::run() {
  blockBrokenPipeSignal();
  CURLM* multi = shared_->multi;
  RunningTransfers running(multi, options_);
  for (;;) {
    try {
      WorkerTasks tasks;
      if (!takeTasks(*shared_, tasks)) break;
      std::vector<std::shared_ptr<Transfer>> done;
      for (auto& t : tasks.starting) {
        if (!running.start(t)) done.push_back(t);
      }
      for (auto& t : tasks.cancelling)
        running.cancel(*t);
      running.perform(done);
      handOver(*shared_, std::move(done));
    } catch (const std::bad_alloc&) {
      // The transfers fail, never the process; the thread goes on.
      running.failAll(*shared_);
    }
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
}

engine::Expected<std::unique_ptr<PolledHttpClient>> makeCurlHttpClient(
    const CurlHttpOptions& options, Journal* journal) {
  return std::unique_ptr<PolledHttpClient>(std::make_unique<CurlHttpClient>(options, journal));
}

}  // namespace host
