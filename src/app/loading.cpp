#include "app/loading.h"

#include <optional>
#include <string_view>
#include <utility>

#include "ads/all_ads.h"
#include "app/names.h"
#include "app/theme.h"
#include "config/atad_gm.h"
#include "engine/color.h"
#include "engine/debug_log.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "platform/preferences.h"

namespace app {

namespace {

constexpr int kFrameRate = 60;
constexpr float kWaitSeconds = 13.0f;
// Both draws pick one of the palette's first nine entries, whatever its length.
constexpr int kPaletteDraw = 9;

// The theme from an accent colour text. A text that does not parse gives black: the parse
// leaves the colour cleared, and alpha is forced to 1 in any case.
LoadingTheme deriveTheme(std::string_view html) {
  engine::Color parsed;
  engine::parseHtmlColor(html, parsed);
  LoadingTheme theme;
  theme.UIBaseColor = {parsed.r, parsed.g, parsed.b, 1.0f};
  const engine::Color& base = theme.UIBaseColor;
  theme.UIBaseColor_Darker = {base.r * 0.5f, base.g * 0.5f, base.b * 0.5f, 1.0f};
  theme.UIBaseColor_Darker_2 = {base.r * 0.8f, base.g * 0.8f, base.b * 0.8f, 1.0f};
  return theme;
}

}  // namespace

void Loading::describe(engine::TypeBuilder<Loading>& t) {
  t.field("hexcolors", &Loading::hexcolors)
      .required("cam", &Loading::cam)
      .op("Gotothiscene", &Loading::Gotothiscene)
      .op("InterstitialIsAvailbleShowIt", &Loading::InterstitialIsAvailbleShowIt);
}

void Loading::awake() {
  runtime().setFrameRate(kFrameRate);
  paintOwnBackground();
}

void Loading::start() {
  StartPushNotifications();
  startRoutine(WaitThenLeave());
  chooseAccentColour();
}

void Loading::update() {
  ads::AllAds* ads = ads::AllAds::Instance(runtime());
  if (!ads) return;
  // The ad SDK is asked only while the manager reports itself set up.
  if (ads->Ads_initialization_done && ads->IsInterstitialAvaliable()) {
    ads->Ads_initialization_done = false;
    InterstitialIsAvailbleShowIt();
  }
}

void Loading::Gotothiscene() {
  runtime().loadScene(kFirstGuideScene);
}

void Loading::InterstitialIsAvailbleShowIt() {
  const int consent = storedConsent();
  if (consent == 0) {
    runtime().loadScene(kConsentScene);
  } else if (consent == 1) {
    // The ad is requested before the scene changes; the manager outlives this scene and shows it
    // over the guide.
    if (ads::AllAds* ads = ads::AllAds::Instance(runtime())) {
      ads->ShowInterstitial();
    } else {
      reportError("no ad manager, no interstitial requested");
    }
    Gotothiscene();
  }
}

void Loading::StartPushNotifications() {
  auto* push = runtime().services().find<platform::PushSdk>();
  if (!push) return;
  // Push-notification trouble must not hold up the start: the wait and the theme follow anyway.
  try {
    push->beginInit(std::string(atad_gm::OsigID), std::nullopt);
    push->setNotificationOpenedHandler(&Loading::OnNotificationOpened);
    push->settings({{"kOSSettingsAutoPrompt", false}, {"kOSSettingsInAppLaunchURL", false}});
    push->endInit();
    push->setForegroundDisplay(platform::ForegroundDisplay::Notification);
    // The answer may come after this screen has gone; it is dropped then.
    push->promptForPermission([owner = engine::ObjectRef(&object()), this](bool granted) {
      if (owner) OnPushPermissionAnswer(granted);
    });
  } catch (...) {
    // The push SDK is third-party code that fails by throwing, and this is its boundary. The app
    // reports none of its failures, to the user or in its debug log (whose lines are part of
    // what the app shows: a host prints them), so what was caught is dropped on purpose.
  }
}

engine::Routine Loading::WaitThenLeave() {
  co_await engine::waitSeconds(kWaitSeconds);
  const int consent = storedConsent();
  if (consent == 0) {
    runtime().loadScene(kConsentScene);
  } else if (consent == 1) {
    Gotothiscene();
  }
}

void Loading::OnNotificationOpened(const platform::NotificationOpenedResult&) {}

void Loading::OnPushPermissionAnswer(bool) {}

void Loading::paintOwnBackground() {
  std::string entry;
  if (!drawPaletteEntry(entry)) return;
  engine::Color colour;
  engine::parseHtmlColor(entry, colour);
  if (!cam) return reportUnset("cam");
  cam->background = {colour.r, colour.g, colour.b, 1.0f};
}

void Loading::chooseAccentColour() {
  auto& preferences = runtime().services().get<platform::Preferences>();
  const std::string stored = preferences.getString(std::string(kColorKey), "");
  if (!stored.empty()) {
    loadingTheme(runtime()) = deriveTheme(stored);
    return;
  }
  std::string entry;
  if (!drawPaletteEntry(entry)) return;
  loadingTheme(runtime()) = deriveTheme(entry);
  preferences.setString(std::string(kColorKey), entry);
}

bool Loading::drawPaletteEntry(std::string& entry) {
  const int k = runtime().random().range(kPaletteDraw);
  if (static_cast<std::size_t>(k) >= hexcolors.size()) {
    reportError("hexcolors has no entry " + std::to_string(k) + " (it needs nine)");
    return false;
  }
  entry = hexcolors[static_cast<std::size_t>(k)];
  return true;
}

int Loading::storedConsent() {
  return runtime().services().get<platform::Preferences>().getInt(std::string(kConsentKey), 0);
}

}  // namespace app
