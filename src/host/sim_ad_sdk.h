#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/connection.h"
#include "host/clock.h"
#include "host/frame_polled.h"
#include "host/screen/full_screen_ads.h"
#include "platform/ad_sdk.h"

namespace engine {
class Runtime;
}

namespace host {

class Journal;

// How the simulated network answers a load request of one ad kind.
struct AdFillSetting {
  enum class Outcome { Fill, Fail };
  Outcome outcome = Outcome::Fill;
  double seconds = 1.0;  // latency of the answer
};

// Whether the shows of an ad kind fail to display.
enum class DisplayFailure { Off, On };

// What the simulated viewer does with a rewarded ad.
enum class AdViewer {
  Watch,       // watches to the reward, then closes the ad
  CloseEarly,  // closes the ad before its reward
  WatchTwice,  // watches to the reward, is granted it a second time half a second later, closes
};

// The ad on screen, for a preview window to draw.
struct DisplayedAd {
  platform::AdKind kind = platform::AdKind::Interstitial;
  std::string unit;
  // Seconds until a rewarded ad grants its reward; 0 for an interstitial or once granted.
  double secondsToReward = 0.0;
  // Closing now loses nothing: an interstitial, or a rewarded ad whose reward was granted.
  bool closable = false;
};

// A simulated ad-mediation network on the world's clock. Every event is delivered at the start
// of a frame (a frame hook of the attached runtime), never inside the call that caused it, so the
// logic always hears of it on the main thread. The event contract:
//   - initialize(): `initialized` after the init delay;
//   - load(): exactly one loaded or load-failed event per request, after the kind's latency; a
//     load before the SDK is initialised fails;
//   - show() of a loaded unit while no other ad is on screen: displayed (rewarded: then revenue
//     paid) in the next frame; an interstitial is closed by the viewer after a few seconds; a
//     rewarded ad either grants its reward and is closed a second later (Watch) or is closed
//     early without one (CloseEarly), or is granted it twice before the close (WatchTwice); hidden
//     always comes last and the rewards always before it;
//   - show() that cannot be served (display failure switched on, unit not loaded, another ad on
//     screen): display-failed in the next frame. A show uses up the loaded ad either way.
// Each load and show call is recorded in the journal ("ad-load" / "ad-show", detail "KIND UNIT"),
// and so is each outcome as it is delivered: "ad-loaded", "ad-load-failed" (with the code),
// "ad-displayed", "ad-display-failed" (with the code and the reason), "ad-reward", "ad-hidden".
// The SDK key is kept but never recorded or shown.
//
// Settings (fill, viewer, delays, display failure) may change at any time; a load answers as the
// fill setting stood when it was requested, a showing follows the viewer setting at its start.
class SimulatedAdSdk : public platform::AdSdk, public FullScreenAds, public FramePolled {
 public:
  // Events are timed by `clock`, which outlives this SDK.
  explicit SimulatedAdSdk(const Clock& clock, Journal* journal = nullptr);
  ~SimulatedAdSdk() override;
  SimulatedAdSdk(const SimulatedAdSdk&) = delete;
  SimulatedAdSdk& operator=(const SimulatedAdSdk&) = delete;

  // Starts serving a new app process in `runtime`: the SDK state of the previous process (its
  // initialisation, loaded ads, events in flight, the ad on screen, the subscribers) is dropped;
  // the settings stay. Events are delivered by a frame hook of `runtime`, which goes when this SDK
  // is gone or attached elsewhere; either may end first.
  // With `Delivery::ByHost` there is no hook: the host polls the SDK at the start of each frame
  // (a device does, as it begins each frame).
  enum class Delivery { OwnFrameHook, ByHost };
  void attach(engine::Runtime& runtime, Delivery delivery = Delivery::OwnFrameHook);
  // poll() delivers the events that are due. The frame hook calls it; a host without a runtime
  // may too.
  using FramePolled::poll;

  // --- Settings of the simulated network and viewer ---
  void setInitDelay(double seconds) { initDelay_ = seconds; }
  void setFill(platform::AdKind kind, double seconds);
  void setLoadFailure(platform::AdKind kind, double seconds);
  // While on, every show of that kind fails to display.
  void setDisplayFailure(platform::AdKind kind, DisplayFailure failure);
  void setViewer(AdViewer viewer) { viewer_ = viewer; }

  const AdFillSetting& fill(platform::AdKind kind) const { return kinds_[index(kind)].fill; }
  AdViewer viewer() const { return viewer_; }
  double initDelay() const { return initDelay_; }

  // --- What a viewer sees and does ---
  std::optional<DisplayedAd> displayed() const;
  // The viewer taps the ad's close button: the ad is hidden at the start of the next frame, a
  // rewarded ad without its reward unless it was granted already. False when no ad is on screen.
  bool closeDisplayed();
  // The viewer taps the ad itself: a clicked event. False when no ad is on screen.
  bool clickDisplayed();
  // --- FullScreenAds: an ad is on screen while `displayed` has one ---
  bool adOnScreen() const override { return showing_ && !showing_->closing; }

  // --- Observation for tests ---
  const std::vector<double>& initializeTimes() const { return initializeTimes_; }
  bool isInitialized() const { return initialized_; }
  bool hasSdkKey() const { return !sdkKey_.empty(); }
  bool sdkKeyIs(std::string_view key) const { return sdkKey_ == key; }
  const std::string& userId() const { return userId_; }
  std::size_t pendingEvents() const { return queue_.size(); }

  // --- platform::AdSdk ---
  platform::SdkEvent<const platform::SdkConfiguration&>& initialized() override {
    return *initializedEvent_;
  }
  void setSdkKey(const std::string& key) override { sdkKey_ = key; }
  void setUserId(const std::string& userId) override { userId_ = userId; }
  void initialize() override;
  platform::AdEvents& events(platform::AdKind kind) override { return *kinds_[index(kind)].events; }
  void load(platform::AdKind kind, const std::string& unit) override;
  bool isReady(platform::AdKind kind, const std::string& unit) override;
  void show(platform::AdKind kind, const std::string& unit,
            const std::optional<std::string>& placement,
            const std::optional<std::string>& customData) override;

 private:
  void deliverDue() override;

  struct KindState {
    AdFillSetting fill;
    bool displayFailure = false;
    std::set<std::string> loaded;
    // Made anew for each process, so that no subscriber of the last one is kept.
    std::unique_ptr<platform::AdEvents> events = std::make_unique<platform::AdEvents>();
  };
  struct Showing {
    std::uint64_t id = 0;
    platform::AdKind kind = platform::AdKind::Interstitial;
    std::string unit;
    double rewardAt = 0.0;
    bool rewarded = false;
    bool closing = false;
  };

  static std::size_t index(platform::AdKind kind) {
    return kind == platform::AdKind::Interstitial ? 0 : 1;
  }
  // Seconds on the clock of the process attached last (the world's time since it began).
  double now() const { return clock_->now().since(processStart_); }
  // Runs `action` at the first poll at or after `time`, after everything scheduled before it.
  void at(double time, std::function<void()> action);
  void failDisplay(platform::AdKind kind, const std::string& unit, std::string reason);
  void grantReward(std::uint64_t showing);
  void close(std::uint64_t showing);
  bool current(std::uint64_t showing) const;
  // A journal line "KIND UNIT", and `more` after them when given.
  void record(const char* kind, platform::AdKind adKind, const std::string& unit,
              const std::string& more = {});
  platform::AdDetails info(const std::string& unit) const;

  const Clock* clock_;
  Journal* journal_;
  double processStart_ = 0.0;

  double initDelay_ = 1.0;
  // How long the viewer takes: to close an interstitial, to reach a reward, to close after it,
  // and to close a rewarded ad early.
  static constexpr double kInterstitialSeconds = 5.0;
  static constexpr double kRewardSeconds = 5.0;
  static constexpr double kCloseAfterRewardSeconds = 1.0;
  static constexpr double kCloseEarlySeconds = 2.0;
  AdViewer viewer_ = AdViewer::Watch;

  using InitializedEvent = platform::SdkEvent<const platform::SdkConfiguration&>;
  std::unique_ptr<InitializedEvent> initializedEvent_ = std::make_unique<InitializedEvent>();
  KindState kinds_[2];
  std::string sdkKey_;
  std::string userId_;
  bool initialized_ = false;
  std::vector<double> initializeTimes_;
  std::optional<Showing> showing_;
  std::uint64_t nextShowing_ = 1;

  // Due events by (time, order of scheduling).
  std::map<std::pair<double, std::uint64_t>, std::function<void()>> queue_;
  std::uint64_t nextOrder_ = 0;

  // The attached runtime's frame hook; last, so that it goes first.
  engine::Connection frameHook_;
};

}  // namespace host
