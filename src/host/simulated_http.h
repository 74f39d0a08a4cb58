#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/clock.h"
#include "host/folder_assets.h"
#include "platform/http.h"

namespace host {

class Journal;

// What the simulated network answers for an address.
struct SimulatedAnswer {
  enum class Kind { Success, ConnectionError, Status, CutShort };
  Kind kind = Kind::ConnectionError;
  long status = 0;
  std::string text;               // the body of a success or of an error status
  std::optional<double> latency;  // seconds; the network's latency when unset

  static SimulatedAnswer success(std::string text) {
    return {Kind::Success, 200, std::move(text), std::nullopt};
  }
  static SimulatedAnswer connectionError() { return {Kind::ConnectionError, 0, {}, std::nullopt}; }
  // A 200 answer whose body ends before its stated length: the data cannot be handled, and the
  // request has no body, as with the real client.
  static SimulatedAnswer cutShort() { return {Kind::CutShort, 200, {}, std::nullopt}; }
  // An answer with the status `code`: an error status when 400 and above.
  static SimulatedAnswer withStatus(long code, std::string text = {}) {
    return {Kind::Status, code, std::move(text), std::nullopt};
  }
  SimulatedAnswer after(double seconds) && {
    latency = seconds;
    return std::move(*this);
  }
};

// The network of a simulated device, on the world's clock. Each address prefix has a
// scripted answer (the longest matching prefix wins); an address without one answers as a host
// that cannot be found. While offline every network request fails with a connection error.
// Answers are decided when a request is made and delivered by `poll()` once their latency has
// passed, so runs are deterministic. Packed assets (file URLs and absolute paths under the
// packed-assets folder) are read from the real file system (as the folder's assets) on a thread
// of their own from the request on, and delivered when their latency has passed; a missing one
// fails with a connection error and no body, as the real client does. As with the real client,
// one larger than platform::kMaxPackedAssetBytes, or one there is no memory to hold, fails as a
// data-processing error, before any of it is read or held.
class SimulatedHttp : public platform::HttpClient {
 public:
  // Answers are timed by `clock`, which outlives this network.
  SimulatedHttp(std::string packedAssetsFolder, const Clock& clock, Journal* journal = nullptr);
  ~SimulatedHttp() override;
  // Answers the addresses that begin with `prefix`, in place of any route of the same prefix.
  void route(std::string prefix, SimulatedAnswer answer);
  void setOnline(bool online) { online_ = online; }
  bool online() const { return online_; }
  // The delay of every answer without a latency of its own (default 0.1 s).
  void setLatency(double seconds) { latency_ = seconds; }

  std::unique_ptr<platform::HttpRequest> get(const std::string& url) override;
  // Completes the requests whose answer is due. Frame thread, at the start of each frame.
  void poll() {
    if (!pending_.empty()) deliverDue();
  }
  std::size_t pendingCount() const { return pending_.size(); }

  struct Pending;

 private:
  const SimulatedAnswer& answerFor(const std::string& url) const;
  void deliverDue();
  void finish(Pending& pending);

  std::string packedAssetsFolder_;
  FolderAssets packedAssets_;
  Journal* journal_ = nullptr;
  const Clock* clock_;
  std::vector<std::pair<std::string, SimulatedAnswer>> routes_;
  SimulatedAnswer unrouted_ = SimulatedAnswer::connectionError();
  bool online_ = true;
  double latency_ = 0.1;
  // Requests in the order they were made; each removes itself when destroyed.
  std::vector<Pending*> pending_;
  // The last poll that had requests pending: the frame step is told from it.
  Moment lastPoll_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace host
