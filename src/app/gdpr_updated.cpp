/*
 * Paints the consent screen in awake() and, on confirmation, records consent before leaving for
 * the guide.
 */
#include "app/gdpr_updated.h"

#include <string>

#include "ads/all_ads.h"
#include "app/names.h"
#include "app/theme.h"
#include "engine/debug_log.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "platform/preferences.h"

namespace app {

void GdprUpdated::describe(engine::TypeBuilder<GdprUpdated>& t) {
  t.field("Maincam", &GdprUpdated::Maincam)
      .field("button", &GdprUpdated::button)
      .field("backgroundtext", &GdprUpdated::backgroundtext)
      .op("Gdprok", &GdprUpdated::Gdprok);
}

void GdprUpdated::awake() {
  const LoadingTheme& theme = loadingTheme(runtime());
  if (Maincam) Maincam->background = theme.UIBaseColor_Darker;
  if (button) button->color = theme.UIBaseColor_Darker_2;
  if (backgroundtext) backgroundtext->color = theme.UIBaseColor_Darker_2;
}

void GdprUpdated::Gdprok() {
  // Loading reads this key with default 0: a stored 1 sends later starts to the guide, 0 back
  // here.
  runtime().services().get<platform::Preferences>().setInt(std::string(kConsentKey), 1);
  if (ads::AllAds* ads = ads::AllAds::Instance(runtime())) {
    // Only starts a routine on the manager, which survives the scene load below, so the ad can
    // appear over the guide.
    ads->ShowInterstitial();
  } else {
    reportError("no ad manager, no interstitial requested");
  }
  runtime().loadScene(kFirstGuideScene);
}

}  // namespace app
