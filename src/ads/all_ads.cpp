#include "ads/all_ads.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "app/atad_gm.h"
#include "engine/runtime.h"
#include "platform/device.h"
#include "platform/http.h"

namespace ads {

namespace {

using platform::AdKind;

// The manager's process-wide state: which manager is kept, and who watches its overlay.
struct AllAdsGlobal {
  engine::ComponentRef<AllAds> instance;
  std::function<void(bool)> overlayObserver;
};

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The byte length of the character that starts at `at` in UTF-8 text: a whole sequence, or the
// longest start of one that is malformed, which a text decoder reads as one replacement
// character.
std::size_t characterLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t continuations = 0;
  unsigned char low = 0x80;  // the range of the first continuation byte
  unsigned char high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    continuations = 1;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    continuations = 2;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    continuations = 3;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  }
  std::size_t length = 1;
  for (; length <= continuations && at + length < text.size(); ++length) {
    const unsigned char c = byte(at + length);
    if (c < low || c > high) break;
    low = 0x80;
    high = 0xbf;
  }
  return length;
}

}  // namespace

// --- Day of the month ------------------------------------------------------------------------

int dayUnitIndex(int dayOfMonth) {
  const long long remainder = (static_cast<long long>(dayOfMonth) - 1) % 6;
  return static_cast<int>(remainder < 0 ? remainder + 6 : remainder);
}

bool parseServiceDay(const std::string& answer, int& day) {
  // Characters, not bytes, are counted: a separator may be any character.
  std::size_t from = 0;
  for (int i = 0; i < 8 && from < answer.size(); ++i)
    from += characterLength(answer, from);
  if (from >= answer.size()) return false;
  std::size_t to = from + characterLength(answer, from);
  if (to >= answer.size()) return false;
  to += characterLength(answer, to);
  std::string_view digits(answer.data() + from, to - from);
  while (!digits.empty() && isBlank(digits.front()))
    digits.remove_prefix(1);
  while (!digits.empty() && isBlank(digits.back()))
    digits.remove_suffix(1);
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return false;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  day = negative ? -value : value;
  return true;
}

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

AllAds* AllAds::Instance(engine::Runtime& runtime) {
  return runtime.global<AllAdsGlobal>().instance.get();
}

void AllAds::observeOverlay(engine::Runtime& runtime, std::function<void(bool)> observer) {
  runtime.global<AllAdsGlobal>().overlayObserver = std::move(observer);
}

platform::AdSdk& AllAds::sdk() const {
  return runtime().services().get<platform::AdSdk>();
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
  if (request) co_await engine::waitFor(*request);

  auto& device = runtime().services().get<platform::Device>();
  if (request && request->result() == platform::HttpResult::Success) {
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
  if (!Sdk_started) {
    Sdk_started = true;
    StartAdSdk();
  }
}

void AllAds::StartAdSdk() {
  log().write("use admob N: " + std::to_string(3));
  platform::AdSdk& ads = sdk();
  ads.initialized().subscribe(
      [self = engine::ComponentRef<AllAds>(this)](const platform::SdkConfiguration&) {
        if (self) self->LoadAdsAfterInit();
      });
  ads.setSdkKey(std::string(app::atad_gm::Ad_sdk_key));
  ads.setUserId("USER_ID");
  ads.initialize();
}

void AllAds::update() {
  const bool offline = runtime().services().get<platform::Device>().internetReachability() ==
                       platform::NetworkReachability::NotReachable;
  if (offline && Network_error && !Network_error->isShown()) Network_error->setShown(true);
  if (Date_fetched && !Sdk_started) {
    Sdk_started = true;
    StartAdSdk();
  }
}

void AllAds::LoadAdsAfterInit() {
  Ads_allowed = true;
  PickDayUnits();
  log().write("inter " + Inter_unit_id);
  log().write("Reward " + Reward_unit_id);
  InitInterstitial();
  InitRewarded();
  Ads_initialization_done = true;
}

void AllAds::PickDayUnits() {
  const auto i = static_cast<std::size_t>(dayUnitIndex(Day_of_month));
  Inter_unit_id = std::string(app::atad_gm::Lv_inter_ids[i]);
  Reward_unit_id = std::string(app::atad_gm::Lv_rwd_ids[i]);
}

void AllAds::Recheck_network() {
  const bool offline = runtime().services().get<platform::Device>().internetReachability() ==
                       platform::NetworkReachability::NotReachable;
  if (offline && Ads_initialization_done) return;
  if (Network_error) Network_error->setShown(false);
  if (!Date_fetched) startRoutine(FetchToday());
  if (Sdk_started) return;
  PickDayUnits();
}

// --- Ad flows --------------------------------------------------------------------------------

void AllAds::InitInterstitial() {
  if (!Inter_subscribed) {
    Inter_subscribed = true;
    platform::AdEvents& e = sdk().events(AdKind::Interstitial);
    const engine::ComponentRef<AllAds> self(this);
    e.loaded.subscribe([self](const std::string&, const platform::AdDetails&) {
      if (self) self->Inter_retry_attempt = 0;
    });
    e.loadFailed.subscribe([self](const std::string&, const platform::AdError&) {
      if (self) self->Retry(self->Inter_retry_attempt, "LoadInterstitial");
    });
    e.displayed.subscribe([self](const std::string&, const platform::AdDetails&) {
      if (self) self->HideAdOverlay();
    });
    e.clicked.subscribe([](const std::string&, const platform::AdDetails&) {});
    e.hidden.subscribe([self](const std::string&, const platform::AdDetails&) {
      if (self) self->LoadInterstitial();
    });
    e.displayFailed.subscribe(
        [self](const std::string&, const platform::AdError&, const platform::AdDetails&) {
          if (self) self->LoadInterstitial();
        });
  }
  LoadInterstitial();
}

void AllAds::InitRewarded() {
  if (!Reward_subscribed) {
    Reward_subscribed = true;
    platform::AdEvents& e = sdk().events(AdKind::Rewarded);
    const engine::ComponentRef<AllAds> self(this);
    e.loaded.subscribe([self](const std::string&, const platform::AdDetails&) {
      if (self) self->Reward_retry_attempt = 0;
    });
    e.loadFailed.subscribe([self](const std::string&, const platform::AdError&) {
      if (self) self->Retry(self->Reward_retry_attempt, "LoadRewarded");
    });
    e.displayed.subscribe([self](const std::string&, const platform::AdDetails&) {
      if (!self) return;
      self->Rewarded_on_screen = true;
      self->HideAdOverlay();
    });
    e.clicked.subscribe([](const std::string&, const platform::AdDetails&) {});
    e.revenuePaid.subscribe([](const std::string&, const platform::AdDetails&) {});
    e.hidden.subscribe([self](const std::string&, const platform::AdDetails&) {
      if (self) self->OnRewardedHidden();
    });
    e.displayFailed.subscribe(
        [self](const std::string&, const platform::AdError&, const platform::AdDetails&) {
          if (self) self->OnRewardedDisplayFailed();
        });
    e.rewardReceived.subscribe(
        [self](const std::string&, const platform::AdReward&, const platform::AdDetails&) {
          if (self) self->OnRewardReceived();
        });
  }
  LoadRewarded();
}

void AllAds::LoadInterstitial() {
  sdk().load(AdKind::Interstitial, Inter_unit_id);
}

void AllAds::LoadRewarded() {
  sdk().load(AdKind::Rewarded, Reward_unit_id);
}

void AllAds::Retry(int& attempt, const char* loadOperation) {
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
  if (const auto& observer = runtime().global<AllAdsGlobal>().overlayObserver) observer(true);
  return true;
}

void AllAds::HideAdOverlay() {
  engine::Object* overlay = adOverlay();
  if (!overlay) {
    missingOverlay();
    return;
  }
  overlay->setShown(false);
  if (const auto& observer = runtime().global<AllAdsGlobal>().overlayObserver) observer(false);
}

bool AllAds::missingOverlay() {
  log().error(object().path() +
              ": AllAds: no ad overlay (the first child of the manager's first child)");
  return false;
}

void AllAds::ShowInterstitial() {
  if (!sdk().isReady(AdKind::Interstitial, Inter_unit_id)) return;
  startRoutine(ShowAfterOverlay(AdKind::Interstitial));
}

void AllAds::ShowRewardedAd() {
  if (!sdk().isReady(AdKind::Rewarded, Reward_unit_id)) return;
  startRoutine(ShowAfterOverlay(AdKind::Rewarded));
}

engine::Routine AllAds::ShowAfterOverlay(platform::AdKind kind) {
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

// A rewarded showing ends in exactly one of the two reward events: the first reward of the
// showing raises RewardCallBackOk (a repeated reward is ignored); its close raises
// RewardCallBackNo when no reward came; a show that fails to display raises RewardCallBackNo, so
// the screen that asked for the ad always hears how it ended, unless a rewarded ad is already
// on screen (a second request during the overlay's delay): that showing raises its own event,
// and a second one would contradict it.
void AllAds::OnRewardReceived() {
  if (Reward_granted) return;
  Reward_granted = true;
  RewardCallBackOk.event_.raise();
}

void AllAds::OnRewardedHidden() {
  Rewarded_on_screen = false;
  if (!Reward_granted) RewardCallBackNo.event_.raise();
  Reward_granted = false;
  LoadRewarded();
}

void AllAds::OnRewardedDisplayFailed() {
  if (!Rewarded_on_screen) RewardCallBackNo.event_.raise();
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
