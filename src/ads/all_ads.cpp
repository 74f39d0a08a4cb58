/*
 * Brings up the ad SDK once per manager and picks the day's ad units for it. Waking starts two
 * routines: one asks the time service for the day, the other is a ten-second timer. Whichever is
 * first, a fetched date seen by the frame update or the timer running out, sets Sdk_started and
 * starts the SDK. The SDK's initialized signal then leads to choosing the units and setting up
 * both ad kinds.
 */
#include "ads/all_ads.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "ads/all_ads_global.h"
#include "config/atad_gm.h"
#include "engine/runtime.h"
#include "platform/device.h"
#include "platform/http.h"

namespace ads {

using platform::AdKind;

// --- Type and instance -----------------------------------------------------------------------

void AllAds::describe(engine::TypeBuilder<AllAds>& t) {
  t.field("Ads_initialization_done", &AllAds::Ads_initialization_done)
      .field("Network_error", &AllAds::Network_error)
      .op("ShowInterstitial", &AllAds::ShowInterstitial)
      .op("ShowRewardedAd", &AllAds::ShowRewardedAd)
      .op("Recheck_network", &AllAds::Recheck_network)
      .op("LoadAdsAfterInit", &AllAds::LoadAdsAfterInit)
      .op("InitInterstitial", &AllAds::InitInterstitial)
      .op("InitRewarded", &AllAds::InitRewarded)
      .op("LoadInterstitial", &AllAds::LoadInterstitial)
      .op("LoadRewarded", &AllAds::LoadRewarded);
}

// May be null, so callers must test it, as awake does.
AllAds* AllAds::Instance(engine::Runtime& runtime) {
  return runtime.global<AllAdsGlobal>().instance.get();
}

// Observers are kept in the runtime's global record, not in a manager, so connecting needs no
// instance.
engine::Connection AllAds::observeOverlay(engine::Runtime& runtime,
                                          std::function<void(bool)> observer) {
  return runtime.global<AllAdsGlobal>().overlayObservers.connect(std::move(observer));
}

platform::AdSdk& AllAds::sdk() const {
  return runtime().services().get<platform::AdSdk>();
}

void AllAds::bindDevice() {
  device_ = engine::ServiceSlot<platform::Device>(runtime().services());
}

// --- Life of the manager ---------------------------------------------------------------------

void AllAds::awake() {
  auto& global = runtime().global<AllAdsGlobal>();
  AllAds* kept = global.instance.get();
  if (kept && kept != this) {
    // A later copy of the first scene's manager: it goes at the end of this frame, and its
    // routines with it.
    runtime().destroy(object());
  } else {
    runtime().keepAcrossLoads(object());
    global.instance = this;
  }
  startRoutine(FetchToday());
  startRoutine(StartSdkFallback());
}

engine::Routine AllAds::FetchToday() {
  const std::string address = "http://" + std::string(app::atad_gm::Time_service_host) + "/";
  std::unique_ptr<platform::HttpRequest> request =
      runtime().services().get<platform::HttpClient>().get(address);
  // Without a request there is nothing to wait for, and the code below takes the local-day branch.
  if (request) co_await engine::waitFor(*request);

  auto& device = runtime().services().get<platform::Device>();
  if (request && request->result() == platform::HttpResult::Success) {
    // Set even when the answer turns out to be unreadable, since the device's UTC day then stands
    // in. After a failed request it stays as it was, which leaves the start to the timer and lets
    // Recheck_network ask again.
    Date_fetched = true;
    const std::string answer = request->text().value_or(std::string());
    int day = 0;
    if (parseServiceDay(answer, day)) {
      Day_of_month = day;
      log().write("today from internet:Current_date ok " + std::to_string(Day_of_month));
    } else {
      Day_of_month = device.utcDayOfMonth();
      log().write("today Local:Current_date  " + std::to_string(Day_of_month));
    }
  } else {
    Day_of_month = device.utcDayOfMonth();
    log().write("today Error newtork :Current_date  " + std::to_string(Day_of_month));
  }
}

engine::Routine AllAds::StartSdkFallback() {
  co_await engine::waitSeconds(10.0f);
  // The flag is shared with update and set before the start, so the SDK is not started a second
  // time.
  if (!Sdk_started) {
    Sdk_started = true;
    StartAdSdk();
  }
}

void AllAds::StartAdSdk() {
  log().write("use admob N: " + std::to_string(3));
  platform::AdSdk& ads = sdk();
  // Subscribed before initialize() is called, so the signal cannot fire before there is a
  // listener.
  sdkSubscription = ads.initialized().subscribe(
      [this](const platform::SdkConfiguration&) { LoadAdsAfterInit(); });
  ads.setSdkKey(std::string(app::atad_gm::Ad_sdk_key));
  ads.setUserId("USER_ID");
  ads.initialize();
}

void AllAds::update() {
  // Almost every frame is online with the SDK started, and does no more than these tests.
  if (device().internetReachability() == platform::NetworkReachability::NotReachable) [[unlikely]] {
    showNetworkError();
  }
  if (Date_fetched && !Sdk_started) [[unlikely]] {
    Sdk_started = true;
    StartAdSdk();
  }
}

void AllAds::showNetworkError() {
  // Runs on every offline frame, so the panel is touched only while hidden.
  if (Network_error && !Network_error->isShown()) Network_error->setShown(true);
}

void AllAds::LoadAdsAfterInit() {
  Ads_allowed = true;
  pickDayUnits();
  log().write("inter " + Inter_unit_id);
  log().write("Reward " + Reward_unit_id);
  InitInterstitial();
  InitRewarded();
  Ads_initialization_done = true;
}

void AllAds::pickDayUnits() {
  // The index is within 0 to 5 for any day: day 1 gives 0, day 8 gives 1 and day 31 gives 0 again.
  const auto i = static_cast<std::size_t>(dayUnitIndex(Day_of_month));
  Inter_unit_id = std::string(app::atad_gm::Lv_inter_ids[i]);
  Reward_unit_id = std::string(app::atad_gm::Lv_rwd_ids[i]);
}

void AllAds::Recheck_network() {
  const bool offline =
      device().internetReachability() == platform::NetworkReachability::NotReachable;
  // Once ads are set up, an offline recheck leaves the panel as it is. Before that the panel is
  // hidden even when offline, and update shows it again if the network is still unreachable.
  if (offline && Ads_initialization_done) return;
  if (Network_error) Network_error->setShown(false);
  if (!Date_fetched) startRoutine(FetchToday());
  // After the SDK has started, the units are left to LoadAdsAfterInit.
  if (Sdk_started) return;
  pickDayUnits();
}

}  // namespace ads
