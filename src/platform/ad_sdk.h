#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/connection.h"

namespace platform {

enum class AdKind { Interstitial, Rewarded };
const char* adKindName(AdKind kind);

struct AdDetails {
  std::string adUnitIdentifier;
  std::string networkName;
  double revenue = 0.0;
};
struct AdError {
  int code = 0;
  std::string message;
};
struct AdReward {
  std::string label;
  int amount = 0;
};
struct SdkConfiguration {
  std::string countryCode;
};

// A list of handlers of one SDK event, called in subscription order on the main thread. A handler
// is called for as long as the connection its subscription answers stands, so a subscriber that
// keeps its connections cannot be called once it is gone.
template <class... Args>
class SdkEvent {
 public:
  using Handler = std::function<void(Args...)>;
  engine::Connection subscribe(Handler h) { return handlers_.connect(std::move(h)); }
  void raise(Args... args) const { handlers_.raise(args...); }
  std::size_t size() const { return handlers_.size(); }

 private:
  engine::Signal<Args...> handlers_;
};

// The events of one ad kind. Each delivers the ad unit first. The SDK promises: one loaded or
// load-failed event per load request; displayed when an ad covers the screen and hidden when the
// user has closed it; display-failed when a show cannot be served; for a rewarded ad that earns
// its reward, the reward event before the hidden event of the same showing.
struct AdEvents {
  SdkEvent<const std::string&, const AdDetails&> loaded;
  SdkEvent<const std::string&, const AdError&> loadFailed;
  SdkEvent<const std::string&, const AdDetails&> displayed;
  SdkEvent<const std::string&, const AdDetails&> clicked;
  SdkEvent<const std::string&, const AdDetails&> revenuePaid;  // rewarded ads only
  SdkEvent<const std::string&, const AdDetails&> hidden;
  SdkEvent<const std::string&, const AdError&, const AdDetails&> displayFailed;
  SdkEvent<const std::string&, const AdReward&, const AdDetails&> rewardReceived;  // rewarded only
};

// The ad-mediation SDK.
class AdSdk {
 public:
  virtual ~AdSdk() = default;
  virtual SdkEvent<const SdkConfiguration&>& initialized() = 0;
  virtual void setSdkKey(const std::string& key) = 0;
  virtual void setUserId(const std::string& userId) = 0;
  // Initialises the SDK, naming no ad units in advance; `initialized` follows.
  virtual void initialize() = 0;

  virtual AdEvents& events(AdKind kind) = 0;
  virtual void load(AdKind kind, const std::string& unit) = 0;
  virtual bool isReady(AdKind kind, const std::string& unit) = 0;
  virtual void show(AdKind kind, const std::string& unit,
                    const std::optional<std::string>& placement,
                    const std::optional<std::string>& customData) = 0;
};

}  // namespace platform
