// The interstitial and rewarded ad flows of the ad manager: loading with retries, the overlay
// before each show, availability, the reward events and the pacing of interstitials.
#include <algorithm>
#include <string>

#include "ads/all_ads.h"
#include "ads/all_ads_global.h"
#include "engine/runtime.h"

namespace ads {

using platform::AdKind;

void AllAds::InitInterstitial() {
  if (interSubscriptions.empty()) {
    platform::AdEvents& e = sdk().events(AdKind::Interstitial);
    interSubscriptions.push_back(e.loaded.subscribe(
        [this](const std::string&, const platform::AdDetails&) { Inter_retry_attempt = 0; }));
    interSubscriptions.push_back(
        e.loadFailed.subscribe([this](const std::string&, const platform::AdError&) {
          retry(Inter_retry_attempt, "LoadInterstitial");
        }));
    interSubscriptions.push_back(e.displayed.subscribe(
        [this](const std::string&, const platform::AdDetails&) { HideAdOverlay(); }));
    interSubscriptions.push_back(
        e.clicked.subscribe([](const std::string&, const platform::AdDetails&) {}));
    interSubscriptions.push_back(e.hidden.subscribe(
        [this](const std::string&, const platform::AdDetails&) { LoadInterstitial(); }));
    interSubscriptions.push_back(
        e.displayFailed.subscribe([this](const std::string&, const platform::AdError&,
                                         const platform::AdDetails&) { LoadInterstitial(); }));
  }
  LoadInterstitial();
}

void AllAds::InitRewarded() {
  if (rewardSubscriptions.empty()) {
    platform::AdEvents& e = sdk().events(AdKind::Rewarded);
    rewardSubscriptions.push_back(e.loaded.subscribe(
        [this](const std::string&, const platform::AdDetails&) { Reward_retry_attempt = 0; }));
    rewardSubscriptions.push_back(
        e.loadFailed.subscribe([this](const std::string&, const platform::AdError&) {
          retry(Reward_retry_attempt, "LoadRewarded");
        }));
    rewardSubscriptions.push_back(e.displayed.subscribe(
        [this](const std::string&, const platform::AdDetails&) { HideAdOverlay(); }));
    rewardSubscriptions.push_back(
        e.clicked.subscribe([](const std::string&, const platform::AdDetails&) {}));
    rewardSubscriptions.push_back(
        e.revenuePaid.subscribe([](const std::string&, const platform::AdDetails&) {}));
    rewardSubscriptions.push_back(e.hidden.subscribe(
        [this](const std::string&, const platform::AdDetails&) { onRewardedHidden(); }));
    rewardSubscriptions.push_back(
        e.displayFailed.subscribe([this](const std::string&, const platform::AdError&,
                                         const platform::AdDetails&) { LoadRewarded(); }));
    rewardSubscriptions.push_back(
        e.rewardReceived.subscribe([this](const std::string&, const platform::AdReward&,
                                          const platform::AdDetails&) { onRewardReceived(); }));
  }
  LoadRewarded();
}

void AllAds::LoadInterstitial() {
  sdk().load(AdKind::Interstitial, Inter_unit_id);
}

void AllAds::LoadRewarded() {
  sdk().load(AdKind::Rewarded, Reward_unit_id);
}

void AllAds::retry(int& attempt, const char* loadOperation) {
  attempt += 1;
  const int delay = 1 << std::min(6, attempt);
  invoke(loadOperation, static_cast<float>(delay));
}

engine::Object* AllAds::adOverlay() const {
  engine::Object* first = object().child(0);
  return first ? first->child(0) : nullptr;
}

// The overlay is a required part of the manager's object: without it the operation ends with an
// error line, and a show request ends before the ad is asked for.
bool AllAds::ShowAdOverlay() {
  engine::Object* overlay = adOverlay();
  if (!overlay) return missingOverlay();
  overlay->setShown(true);
  runtime().global<AllAdsGlobal>().overlayObservers.raise(true);
  return true;
}

void AllAds::HideAdOverlay() {
  engine::Object* overlay = adOverlay();
  if (!overlay) {
    missingOverlay();
    return;
  }
  overlay->setShown(false);
  runtime().global<AllAdsGlobal>().overlayObservers.raise(false);
}

bool AllAds::missingOverlay() {
  reportError("no ad overlay (the first child of the manager's first child)");
  return false;
}

void AllAds::ShowInterstitial() {
  if (!sdk().isReady(AdKind::Interstitial, Inter_unit_id)) return;
  startRoutine(showAfterOverlay(AdKind::Interstitial));
}

void AllAds::ShowRewardedAd() {
  if (!sdk().isReady(AdKind::Rewarded, Reward_unit_id)) return;
  startRoutine(showAfterOverlay(AdKind::Rewarded));
}

engine::Routine AllAds::showAfterOverlay(platform::AdKind kind) {
  if (!ShowAdOverlay()) co_return;
  co_await engine::waitSeconds(Overlay_delay);
  // The unit is read now: it is the one in use when the ad goes up.
  const std::string& unit = kind == AdKind::Interstitial ? Inter_unit_id : Reward_unit_id;
  sdk().show(kind, unit, std::nullopt, std::nullopt);
}

bool AllAds::IsInterstitialAvaliable() {
  if (!sdk().isReady(AdKind::Interstitial, Inter_unit_id)) return false;
  return Ads_allowed;
}

bool AllAds::IsRewardedVidAvaliable() {
  if (!sdk().isReady(AdKind::Rewarded, Reward_unit_id)) return false;
  return Ads_allowed;
}

// Every reward event of a showing sets the granted flag and raises RewardCallBackOk; the close
// raises RewardCallBackNo when none came. A show that fails to display only reloads: the ad was
// never on screen, so it has no outcome to tell.
void AllAds::onRewardReceived() {
  Reward_granted = true;
  RewardCallBackOk.event_.raise();
}

void AllAds::onRewardedHidden() {
  if (!Reward_granted) RewardCallBackNo.event_.raise();
  Reward_granted = false;
  LoadRewarded();
}

bool AllAds::AdsInterAcitonTrigger() {
  const int n = Action_counter;
  Action_counter = n + 1;
  if (n == 0 || n % Inter_interval != 0) return false;
  ShowInterstitial();
  return true;
}

}  // namespace ads
