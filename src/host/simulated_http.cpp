#include "host/simulated_http.h"

#include <algorithm>

#include "host/background_file_read.h"
#include "host/http_request.h"
#include "host/journal.h"

namespace host {

using platform::HttpResult;

class SimulatedRequest;

struct SimulatedHttp::Pending {
  std::string url;
  // Due `due` seconds after the scenario time `start`, on the clock of the process then running.
  double start = 0.0;
  double due = 0.0;
  SimulatedAnswer answer;
  std::string failure;  // why a connection error happens
  FileLocation file;
  // A packed asset's bytes, read off the frame thread from the request on.
  std::unique_ptr<BackgroundFileRead> read;
  SimulatedRequest* request = nullptr;
};

class SimulatedRequest : public CompletableRequest {
 public:
  SimulatedRequest(SimulatedHttp::Pending pending, std::vector<SimulatedHttp::Pending*>& queue,
                   std::weak_ptr<bool> clientAlive)
      : pending_(std::move(pending)), queue_(queue), clientAlive_(std::move(clientAlive)) {
    pending_.request = this;
  }
  ~SimulatedRequest() override {
    if (!clientAlive_.expired()) std::erase(queue_, &pending_);
  }
  SimulatedHttp::Pending& pending() { return pending_; }

 private:
  SimulatedHttp::Pending pending_;
  std::vector<SimulatedHttp::Pending*>& queue_;
  std::weak_ptr<bool> clientAlive_;
};

SimulatedHttp::SimulatedHttp(std::string packedAssetsFolder, const Clock& clock, Journal* journal)
    : packedAssetsFolder_(std::move(packedAssetsFolder)),
      packedAssets_(packedAssetsFolder_),
      journal_(journal),
      clock_(&clock) {}

SimulatedHttp::~SimulatedHttp() {
  for (Pending* p : pending_) {
    p->request->complete(HttpResult::ConnectionError, 0, std::nullopt,
                         "the HTTP client was shut down");
  }
}

void SimulatedHttp::route(std::string prefix, SimulatedAnswer answer) {
  std::erase_if(routes_, [&](const auto& r) { return r.first == prefix; });
  routes_.emplace_back(std::move(prefix), std::move(answer));
}

const SimulatedAnswer& SimulatedHttp::answerFor(const std::string& url) const {
  const SimulatedAnswer* best = &unrouted_;
  std::size_t bestLength = 0;
  for (const auto& [prefix, answer] : routes_) {
    if (prefix.size() >= bestLength && url.compare(0, prefix.size(), prefix) == 0) {
      best = &answer;
      bestLength = prefix.size();
    }
  }
  return *best;
}

std::unique_ptr<platform::HttpRequest> SimulatedHttp::get(const std::string& url) {
  const Moment now = clock_->now();
  Pending pending;
  pending.url = url;
  pending.file = resolveFileLocation(url, packedAssetsFolder_);
  if (!pending.file.isFile) {
    if (!online_) {
      pending.answer = SimulatedAnswer::connectionError();
      pending.failure = "the network is unreachable";
    } else {
      const SimulatedAnswer& answer = answerFor(url);
      pending.answer = answer;
      pending.failure = &answer == &unrouted_ ? "cannot resolve host" : "cannot connect to host";
    }
  }
  if (pending.file.isFile && pending.file.refusal.empty()) {
    pending.read = std::make_unique<BackgroundFileRead>(packedAssets_, pending.file.name,
                                                        platform::kMaxPackedAssetBytes);
  }
  pending.start = now.start;
  pending.due = now.elapsed + pending.answer.latency.value_or(latency_);
  auto request = std::make_unique<SimulatedRequest>(std::move(pending), pending_, alive_);
  pending_.push_back(&request->pending());
  return request;
}

void SimulatedHttp::deliverDue() {
  const Moment now = clock_->now();
  // An answer due S seconds after its request comes on the first frame at or after that instant.
  // Frame times are sums of frame lengths, which land on S or miss it by a rounding error as it
  // happens: a frame that far short of S counts as its instant.
  const auto isDue = [&](const Pending* p) {
    return p->due <= now.since(p->start) + kInstantTolerance;
  };
  // A packed asset is delivered when its latency has passed, as every answer is, however long
  // the disk takes: the same on every run. A read that would not be over by the next frame is
  // waited for in this one, so that the frame that delivers it (where the app writes what it
  // read) does not wait for the disk too. The next frame is taken to come one step later.
  const double step = now.start == lastPoll_.start ? now.elapsed - lastPoll_.elapsed : 0.0;
  lastPoll_ = now;
  for (Pending* p : pending_) {
    if (p->read && p->due <= now.since(p->start) + step + kInstantTolerance) p->read->wait();
  }
  // Journal listeners run inside `finish`; the due list is fixed before any of them.
  std::vector<Pending*> due;
  for (Pending* p : pending_) {
    if (isDue(p)) due.push_back(p);
  }
  if (due.empty()) return;
  std::erase_if(pending_, isDue);
  for (Pending* p : due)
    finish(*p);
}

void SimulatedHttp::finish(Pending& p) {
  SimulatedRequest& request = *p.request;
  if (p.file.isFile) {
    if (!p.file.refusal.empty()) {
      request.complete(HttpResult::ConnectionError, 0, std::nullopt, p.file.refusal);
    } else {
      auto bytes = p.read->take();
      p.read.reset();
      if (bytes) {
        request.complete(HttpResult::Success, 0, std::move(bytes).value(), {});
      } else if (bytes.error().failure == engine::FileFailure::TooLarge) {
        // In the real client's words.
        request.complete(HttpResult::DataProcessingError, 0, std::nullopt,
                         "the answer is larger than its limit of " +
                             std::to_string(platform::kMaxPackedAssetBytes) + " bytes");
      } else if (bytes.error().failure == engine::FileFailure::NoMemory) {
        request.complete(HttpResult::DataProcessingError, 0, std::nullopt,
                         "no memory to hold the answer");
      } else {
        request.complete(HttpResult::ConnectionError, 0, std::nullopt,
                         "cannot read packed asset " + p.file.path);
      }
    }
  } else {
    const SimulatedAnswer& a = p.answer;
    platform::Bytes body(a.text.begin(), a.text.end());
    switch (a.kind) {
      case SimulatedAnswer::Kind::Success:
        request.complete(HttpResult::Success, a.status, std::move(body), {});
        break;
      case SimulatedAnswer::Kind::Status:
        if (a.status >= 400) {
          request.complete(HttpResult::ProtocolError, a.status, std::move(body),
                           "HTTP status " + std::to_string(a.status));
        } else {
          request.complete(HttpResult::Success, a.status, std::move(body), {});
        }
        break;
      case SimulatedAnswer::Kind::ConnectionError:
        request.complete(HttpResult::ConnectionError, 0, std::nullopt, p.failure);
        break;
      case SimulatedAnswer::Kind::CutShort:
        request.complete(HttpResult::DataProcessingError, a.status, std::nullopt,
                         "the answer's body was cut short");
        break;
    }
  }
  if (journal_) journal_->record("http", httpJournalDetail(p.url, request));
}

}  // namespace host
