#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/component_type.h"
#include "engine/connection.h"
#include "engine/event.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/services.h"
#include "platform/ad_sdk.h"
#include "platform/device.h"

namespace engine {
class Runtime;
}

namespace ads {

// The app's one ad manager. It lives on an object of the first scene and survives every scene
// load. It learns the day of the month (time service, else the device clock), starts the ad SDK
// once, picks the day's ad units, keeps one interstitial and one rewarded ad loading (retrying
// with a growing delay), shows each ad behind a short overlay and tells other screens the outcome
// of a rewarded ad through RewardCallBackOk / RewardCallBackNo.
//
// Screens reach it through AllAds::Instance(runtime()). Everything runs on the main thread.
class AllAds : public engine::Component {
 public:
  // A reward event as seen from outside: subscribe and unsubscribe (or connect) only; the manager
  // raises it. Unlike the runtime's other registrations it keeps subscribing and unsubscribing by
  // handler, because the app's screens are written that way: a screen subscribes its handlers as
  // it is enabled and unsubscribes the very same handlers as it is disabled, keeping nothing in
  // between. Hosts, which have no such pair of steps, connect.
  class RewardEvent {
   public:
    // Appends the callback; the same callback may stand in the list more than once.
    void subscribe(const engine::Callback& callback) { event_.subscribe(callback); }
    // Removes the last entry equal to the callback; does nothing when there is none.
    void unsubscribe(const engine::Callback& callback) { event_.unsubscribe(callback); }
    // Appends the callback for as long as the connection stands (for the host's observers).
    engine::Connection connect(const engine::Callback& callback) {
      return event_.connect(callback);
    }
    std::size_t size() const { return event_.size(); }
    std::size_t count(const engine::Callback& callback) const { return event_.count(callback); }

   private:
    friend class AllAds;
    engine::Event event_;
  };

  static void describe(engine::TypeBuilder<AllAds>& t);

  // The kept manager of this app process, or nullptr before the first scene has created it.
  static AllAds* Instance(engine::Runtime& runtime);
  // Calls `observer(shown)` each time the manager shows or hides its ad overlay, for as long as
  // the connection stands (for the host's journal; the logic itself reports nothing).
  static engine::Connection observeOverlay(engine::Runtime& runtime,
                                           std::function<void(bool shown)> observer);

  // Raised for each reward a rewarded showing grants.
  RewardEvent RewardCallBackOk;
  // Raised once when a rewarded showing ends without a reward.
  RewardEvent RewardCallBackNo;

  // Set once both ad kinds are set up after the SDK start; the loading screen clears it.
  bool Ads_initialization_done = false;
  // The panel shown while the network is unreachable (set in the scene; may be unset).
  engine::ObjectRef Network_error;

  // Shows the ad of that kind after the overlay, when the SDK has one ready; else does nothing.
  void ShowInterstitial();
  void ShowRewardedAd();
  // True when the SDK has the ad of the unit in use ready and the SDK has been initialised.
  bool IsInterstitialAvaliable();
  bool IsRewardedVidAvaliable();
  // Counts navigation steps; asks for an interstitial on the 3rd, 5th, 7th ... call of the
  // process and answers whether it asked.
  bool AdsInterAcitonTrigger();

  // Hides the network panel and retries what a missing network held up.
  void Recheck_network();
  // The SDK's initialised callback: picks the day's units and sets up both ad kinds.
  void LoadAdsAfterInit();
  // Subscribe to the kind's SDK events (once), then request the first load.
  void InitInterstitial();
  void InitRewarded();
  // One load request for the unit in use; also the targets of the delayed retries.
  void LoadInterstitial();
  void LoadRewarded();

  // Read-only state, for tests and the host's views.
  int dayOfMonth() const { return Day_of_month; }
  bool dateFetched() const { return Date_fetched; }
  bool sdkStarted() const { return Sdk_started; }
  bool adsAllowed() const { return Ads_allowed; }
  const std::string& interUnitId() const { return Inter_unit_id; }
  const std::string& rewardUnitId() const { return Reward_unit_id; }
  int interRetryAttempt() const { return Inter_retry_attempt; }
  int rewardRetryAttempt() const { return Reward_retry_attempt; }
  int actionCounter() const { return Action_counter; }
  bool rewardGranted() const { return Reward_granted; }
  float overlayDelay() const { return Overlay_delay; }
  // The ad overlay: the first child of the first child of this object, or nullptr.
  engine::Object* adOverlay() const;

 protected:
  void awake() override;
  void update() override;

 private:
  engine::Routine FetchToday();
  engine::Routine StartSdkFallback();
  engine::Routine showAfterOverlay(platform::AdKind kind);
  void StartAdSdk();
  void showNetworkError();
  void pickDayUnits();
  bool ShowAdOverlay();
  void HideAdOverlay();
  bool missingOverlay();
  void retry(int& attempt, const char* loadOperation);
  void onRewardReceived();
  void onRewardedHidden();
  platform::AdSdk& sdk() const;
  // The device, resolved once: the manager reads its reachability every frame.
  platform::Device& device() {
    if (!device_.bound()) bindDevice();
    return device_.get();
  }
  void bindDevice();

  bool Reward_granted = false;
  float Overlay_delay = 0.5f;
  int Inter_interval = 2;
  int Action_counter = 0;
  bool Ads_allowed = false;
  std::string Inter_unit_id;
  int Inter_retry_attempt = 0;
  std::string Reward_unit_id;
  int Reward_retry_attempt = 0;
  int Day_of_month = 0;
  bool Date_fetched = false;
  bool Sdk_started = false;
  engine::ServiceSlot<platform::Device> device_;

  // The manager's SDK subscriptions; they end with it. Each ad kind subscribes to its SDK events
  // once, however often the SDK reports itself initialised.
  engine::Connection sdkSubscription;
  std::vector<engine::Connection> interSubscriptions;
  std::vector<engine::Connection> rewardSubscriptions;
};

// The list index of the day's ad units: (day - 1) mod 6, taken in 0..5.
int dayUnitIndex(int dayOfMonth);

// Reads the day of the month from a time-service answer: characters 8 and 9 (of the UTF-8 text,
// counted from 0) as a decimal integer (optional sign and surrounding blanks allowed). False when
// the answer has fewer than 10 characters or those two do not parse.
bool parseServiceDay(const std::string& answer, int& day);

}  // namespace ads
