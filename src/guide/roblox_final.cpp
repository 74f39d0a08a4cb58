#include "guide/roblox_final.h"

#include "ads/all_ads.h"
#include "app/names.h"
#include "app/theme.h"
#include "config/atad_gm.h"
#include "engagement/rate_us_controller.h"
#include "engine/event.h"
#include "engine/runtime.h"
#include "guide/roblox_launch.h"
#include "platform/java_bridge.h"

namespace guide {

void RobloxFinal::describe(engine::TypeBuilder<RobloxFinal>& t) {
  using F = RobloxFinal;
  t.field("Maincam", &F::Maincam)
      .field("option1", &F::option1)
      .field("option2", &F::option2)
      .field("option3", &F::option3)
      .field("option4", &F::option4)
      .required("ConsentWindow", &F::ConsentWindow)
      .field("BtnUnlock", &F::BtnUnlock)
      .op("Play", &F::Play)
      .op("CloseConsentWindow", &F::CloseConsentWindow)
      .op("YesRunRoblox", &F::YesRunRoblox)
      .op("NotRunRoblox", &F::NotRunRoblox)
      .op("RateYes", &F::RateYes)
      .op("RateNo", &F::RateNo)
      .op("PrevFunction", &F::PrevFunction);
}

void RobloxFinal::awake() {
  const auto& theme = app::loadingTheme(runtime());
  if (Maincam) Maincam->background = theme.UIBaseColor_Darker;
  for (const auto* option : {&option1, &option2, &option3, &option4}) {
    if (*option) (*option)->color = theme.UIBaseColor_Darker_2;
  }
}

void RobloxFinal::onEnable() {
  auto* ads = ads::AllAds::Instance(runtime());
  if (!ads) {
    reportError("no ad manager");
    return;
  }
  ads->RewardCallBackOk.subscribe(engine::Callback::bind<&RobloxFinal::OnRewardOk>(*this));
  ads->RewardCallBackNo.subscribe(engine::Callback::bind<&RobloxFinal::OnRewardNo>(*this));
}

void RobloxFinal::onDisable() {
  auto* ads = ads::AllAds::Instance(runtime());
  if (!ads) return;
  ads->RewardCallBackNo.unsubscribe(engine::Callback::bind<&RobloxFinal::OnRewardNo>(*this));
  ads->RewardCallBackOk.unsubscribe(engine::Callback::bind<&RobloxFinal::OnRewardOk>(*this));
}

void RobloxFinal::update() {
  if (runtime().isAndroid() && runtime().backKeyDown()) PrevFunction();
}

void RobloxFinal::Play() {
  auto* ads = ads::AllAds::Instance(runtime());
  if (!ads) {
    reportError("no ad manager");
    return;
  }
  if (ads->IsRewardedVidAvaliable()) {
    ads->ShowRewardedAd();
    return;
  }
  ads->ShowInterstitial();
  showConsentWindow();
}

void RobloxFinal::showConsentWindow() {
  if (!ConsentWindow) return reportUnset("ConsentWindow");
  ConsentWindow->setShown(true);
}

void RobloxFinal::OnRewardOk() {
  showConsentWindow();
}

void RobloxFinal::CloseConsentWindow() {
  if (!ConsentWindow) return reportUnset("ConsentWindow");
  ConsentWindow->setShown(false);
}

void RobloxFinal::YesRunRoblox() {
  auto* bridge = runtime().services().find<platform::JavaBridge>();
  if (!bridge) {
    reportError("no Java bridge");
    return;
  }
  // Unlike the component's other error lines, this one keeps its own form without the object's
  // path: recorded runs of the app read its exact text.
  if (auto launched = launchRobloxPlace(*bridge, app::atad_gm::Rx_di); !launched)
    log().write("RobloxFinal: launch failed: " + launched.error().message);
}

void RobloxFinal::RateYes() {
  auto* rateUs = engagement::RateUsController::Instance(runtime());
  if (!rateUs) {
    reportError("no rate-us dialog");
    return;
  }
  rateUs->ShowRateUs();
}

void RobloxFinal::PrevFunction() {
  runtime().loadScene(app::kFirstGuideScene);
}

}  // namespace guide
