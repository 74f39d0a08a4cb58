/*
 * Boots the loading screen on a simulated phone, moves time on frame by frame and checks which
 * scene follows, when, and with which colours, stored values, push calls and ads. Two roads lead
 * out of the screen: a wait of 13 seconds, and an earlier exit once an interstitial is ready. The
 * stored consent value picks the next scene, 1 for RobloxGuide0 and 0 for GdprUpdated. Preferences
 * are set between create(), which makes the preferences object, and boot(), so that the scene
 * finds them when it starts. The journal and the preferences file belong to the phone and outlive
 * a process, so a second start can be compared with the first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/loading.h"
#include "app/phone.h"
#include "app/theme.h"
#include "engine/color.h"
#include "engine/random.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The order matters: the tests index this list with the drawn numbers, and the nine entries match
// the range(9) of the replica generator.
const std::vector<std::string> kPalette = {"#eb52ff", "#f94144", "#f8961e", "#90be6d", "#06d6a0",
                                           "#e56b6f", "#32cbff", "#966eff", "#fa20c4"};

// Does not check whether the text was a colour, so pass only well-formed ones such as the
// palette's. Callers set the alpha they expect themselves.
engine::Color parsed(const std::string& html) {
  engine::Color c;
  engine::parseHtmlColor(html, c);
  return c;
}

// No interstitial ever fills: the loading screen can only leave by its wait.
void noAds(apptest::Phone& phone) {
  phone.adSdk.setLoadFailure(platform::AdKind::Interstitial, 1.0);
}
// The ad SDK is up at about 1 s; the interstitial is ready at about `seconds`.
void interstitialReadyAt(apptest::Phone& phone, double seconds) {
  phone.adSdk.setInitDelay(1.0);
  // The 1.1 is the 1.0 s of SDK start plus 0.1 s of slack: for 4.0 the fill gets 2.9, and 1.0 +
  // 2.9 = 3.9. `seconds` must therefore be above 1.1, and checks on the time need a tolerance
  // wider than 0.1.
  phone.adSdk.setFill(platform::AdKind::Interstitial, seconds - 1.1);
}
// Takes the first entry for the scene. The journal spans all processes of a phone, so after a
// restart this still answers the time of the earliest visit.
double sceneTime(const apptest::Phone& phone, const std::string& scene) {
  for (const auto& e : phone.journal.ofKind("scene"))
    if (e.detail == scene) return e.time;
  // No scene opens at a negative time, so a scene that was never reached fails the EXPECT_NEAR of
  // the callers.
  return -1.0;
}

// Binds the free helpers to one phone. They stay free functions as well because LoadingEarlyExit
// makes a phone of its own for each case.
class LoadingScreen : public testing::Test {
 protected:
  // The leading `::` is needed: inside the class the plain name finds the member, which takes no
  // phone.
  void noAds() { ::noAds(phone); }
  void interstitialReadyAt(double seconds) { ::interstitialReadyAt(phone, seconds); }
  double sceneTime(const std::string& scene) { return ::sceneTime(phone, scene); }
  // Looks the camera up at each call and does not check that it exists, so it is usable only while
  // a scene with a "Camera" object is loaded.
  const engine::Color& background() { return phone.rt().find("Camera")->camera->background; }
  // Reaches the theme through the current runtime, which create() and start() replace. Copy the
  // value, as the tests do with `first`, to compare across processes.
  const app::LoadingTheme& theme() { return app::loadingTheme(phone.rt()); }

  apptest::Phone phone;
};

// The clock starts at the boot: one frame and 12.9 s make about 12.92 s, still inside the wait,
// and another 0.2 s make 13.12 s, just past it.
TEST_F(LoadingScreen, FirstStartDrawsBothColoursStartsPushAndOpensConsentAfterTheWait) {
  // The runtime's generator with the same seed makes the same two draws: the own background
  // first, at creation, then the accent colour at scene start. A seed whose draws differ shows
  // that they are independent.
  std::uint64_t seed = 1;
  int backgroundDraw = 0, accentDraw = 0;
  for (;; ++seed) {
    engine::Random replica(seed);
    backgroundDraw = replica.range(9);
    accentDraw = replica.range(9);
    // With equal draws, say 4 and 4, a screen that used a single draw for both colours would pass
    // as well.
    if (backgroundDraw != accentDraw) break;
  }
  noAds();
  engine::Runtime& rt = phone.create(engine::RuntimePlatform::Android, seed);
  // Copied before the boot. Alpha 0 tells this empty theme from the opaque black that a stored
  // text which is no colour produces.
  const app::LoadingTheme cleared = app::loadingTheme(rt);
  EXPECT_EQ(cleared.UIBaseColor, (engine::Color{0, 0, 0, 0}));
  // Set to something other than 60 first, so that the check after the boot shows that the scene
  // changed the rate.
  rt.setFrameRate(30);
  rt.boot("Loading");

  EXPECT_EQ(rt.frameRate(), 60);
  EXPECT_EQ(rt.find("Loader")->component<app::Loading>()->hexcolors, kPalette)
      << "the palette a scene gets when it sets none, in its order";
  engine::Color own = parsed(kPalette[backgroundDraw]);
  // The background is expected opaque whatever alpha the parser gave, so only red, green and blue
  // come from the palette.
  own.a = 1.0f;
  EXPECT_EQ(background(), own);
  EXPECT_THAT(phone.details("push"), IsEmpty()) << "the push SDK starts with the scene";

  // The scene's start runs in this first frame. Push set-up, accent colour and theme all happen
  // here, not during the boot.
  rt.frame(1.0 / 60.0);
  EXPECT_THAT(phone.details("push"),
              ElementsAre("beginInit \"\"", "setNotificationOpenedHandler",
                          "settings kOSSettingsAutoPrompt=false kOSSettingsInAppLaunchURL=false",
                          "endInit", "setForegroundDisplay notification", "promptForPermission"));
  // The palette text itself is stored, not a colour formatted back into text.
  EXPECT_EQ(phone.prefs->getString("color", ""), kPalette[accentDraw]);
  const engine::Color accent = parsed(kPalette[accentDraw]);
  EXPECT_EQ(theme().UIBaseColor, (engine::Color{accent.r, accent.g, accent.b, 1.0f}));
  // The permission answer is ignored.
  EXPECT_TRUE(phone.push.answerPermission(host::PermissionAnswer::Granted));

  rt.runFor(12.9);
  EXPECT_EQ(rt.activeSceneName(), "Loading");
  rt.runFor(0.2);
  EXPECT_EQ(rt.activeSceneName(), "GdprUpdated");
  // The tolerance is a little more than one frame of 1/60 s, about 0.017 s, since a scene can
  // change only on a frame.
  EXPECT_NEAR(sceneTime("GdprUpdated"), 13.0, 0.02);
  EXPECT_THAT(phone.details("ad-show"), IsEmpty());
}

TEST_F(LoadingScreen, SecondStartRestoresTheStoredColourAndSkipsTheConsentScreen) {
  noAds();
  phone.start();
  phone.rt().runFor(14.0);
  ASSERT_EQ(phone.rt().activeSceneName(), "GdprUpdated");
  const std::string stored = phone.prefs->getString("color", "");
  const app::LoadingTheme first = theme();
  // The consent scene is empty in this phone, so the test stores the consent in its place. The
  // next process reads it back from the same file.
  phone.prefs->setInt("GDPRKEYBEN", 1);

  // A new process, with another seed: only the own background is drawn anew.
  phone.start("Loading", engine::RuntimePlatform::Android, 99);
  // The theme is filled in at the scene's start, so it can be compared only after a frame.
  phone.rt().frame(1.0 / 60.0);
  EXPECT_EQ(theme().UIBaseColor, first.UIBaseColor);
  EXPECT_EQ(theme().UIBaseColor_Darker, first.UIBaseColor_Darker);
  EXPECT_EQ(theme().UIBaseColor_Darker_2, first.UIBaseColor_Darker_2);
  // The journal covers both processes here: a second write of the colour would show up as a third
  // entry.
  EXPECT_THAT(phone.details("pref"), ElementsAre("color=" + stored, "GDPRKEYBEN=1"))
      << "the colour is written once, at the first start";
  phone.rt().runFor(13.1);
  EXPECT_EQ(phone.rt().activeSceneName(), "RobloxGuide0");
  EXPECT_THAT(phone.details("ad-show"), IsEmpty()) << "the timed road shows no ad";
}

// Both shades scale red, green and blue and keep alpha at 1: UIBaseColor_Darker by 0.5,
// UIBaseColor_Darker_2 by 0.8, so the second is the lighter one. For "#32cbff" red is 50 / 255 =
// 0.196, giving 0.098 and 0.157. The comparison is exact, so the expected values are computed in
// float too.
TEST_F(LoadingScreen, ThemeShadesAreDerivedInSinglePrecisionFromTheStoredText) {
  struct Case {
    std::string stored;
    engine::Color base, darker, darker2;
  };
  const Case cases[] = {
      {"#32cbff",
       {50 / 255.0f, 203 / 255.0f, 1.0f, 1.0f},
       {50 / 255.0f * 0.5f, 203 / 255.0f * 0.5f, 0.5f, 1.0f},
       {50 / 255.0f * 0.8f, 203 / 255.0f * 0.8f, 0.8f, 1.0f}},
      // A stored alpha is dropped.
      {"#f9414480",
       {249 / 255.0f, 65 / 255.0f, 68 / 255.0f, 1.0f},
       {249 / 255.0f * 0.5f, 65 / 255.0f * 0.5f, 68 / 255.0f * 0.5f, 1.0f},
       {249 / 255.0f * 0.8f, 65 / 255.0f * 0.8f, 68 / 255.0f * 0.8f, 1.0f}},
      // Not a colour: opaque black, and the text stays as it is.
      {"teal", {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Each case gets a new process with an empty theme. The preferences file is carried over, so
    // the colour of the case before is there until setString replaces it, which must happen before
    // the boot.
    phone.create();
    phone.prefs->setString("color", c.stored);
    phone.rt().boot("Loading");
    phone.rt().frame(1.0 / 60.0);
    EXPECT_EQ(theme().UIBaseColor, c.base);
    EXPECT_EQ(theme().UIBaseColor_Darker, c.darker);
    EXPECT_EQ(theme().UIBaseColor_Darker_2, c.darker2);
    // For "teal" this also shows that an unusable text is not replaced by a fresh draw.
    EXPECT_EQ(phone.prefs->getString("color", ""), c.stored);
  }
  // The worked example: "#f94144" gives (0.4882, 0.1275, 0.1333) and (0.7812, 0.2039, 0.2133).
  phone.create();
  phone.prefs->setString("color", "#f94144");
  phone.rt().boot("Loading");
  phone.rt().frame(1.0 / 60.0);
  // The tolerance fits the four decimals of the example: 249 / 255 * 0.5 = 0.48824.
  EXPECT_NEAR(theme().UIBaseColor_Darker.r, 0.4882, 1e-4);
  EXPECT_NEAR(theme().UIBaseColor_Darker.g, 0.1275, 1e-4);
  EXPECT_NEAR(theme().UIBaseColor_Darker_2.b, 0.2133, 1e-4);
  EXPECT_EQ(theme().UIBaseColor_Darker.b, 0.5f * (68 / 255.0f));
}

// Runs both consent values against an interstitial ready at about 4 s. A phone per case keeps the
// journals apart, so scenes and ads can be counted from zero.
TEST(LoadingEarlyExit, ReadyInterstitialLeavesAtOnceWithAnAdOnlyWhenConsentIsStored) {
  struct Case {
    int consent;
    const char* scene;
    bool adShown;
  };
  for (const Case c : {Case{1, "RobloxGuide0", true}, Case{0, "GdprUpdated", false}}) {
    SCOPED_TRACE(c.consent);
    apptest::Phone phone;
    interstitialReadyAt(phone, 4.0);
    phone.create();
    phone.prefs->setInt("GDPRKEYBEN", c.consent);
    phone.rt().boot("Loading");
    // The limit lies beyond the 13 s wait, so a timed exit would end this loop too. The check of
    // the scene's time against 4.0 tells the two roads apart.
    ASSERT_TRUE(phone.runUntil([&] { return phone.rt().activeSceneName() != "Loading"; }, 14.0));
    EXPECT_EQ(phone.rt().activeSceneName(), c.scene);
    EXPECT_NEAR(sceneTime(phone, c.scene), 4.0, 0.2);
    EXPECT_FALSE(phone.ads()->Ads_initialization_done);
    // The wait never completes; the ad comes after the overlay, over the next scene.
    phone.rt().runFor(12.0);
    // About 16 s have passed by now. The two entries are Loading and its successor; a wait that
    // was still running would have loaded a scene a third time.
    EXPECT_EQ(phone.journal.ofKind("scene").size(), 2u);
    const auto shows = phone.journal.ofKind("ad-show");
    if (c.adShown) {
      ASSERT_EQ(shows.size(), 1u);
      EXPECT_EQ(shows[0].detail, "interstitial " + phone.ads()->interUnitId());
      EXPECT_NEAR(shows[0].time, sceneTime(phone, c.scene) + 0.5, 0.05);
    } else {
      EXPECT_TRUE(shows.empty());
    }
  }
}

// Sends the same process through the loading screen twice. The first visit leaves early and uses
// up the manager's flag, so the second has only the wait, even with another interstitial loaded.
TEST_F(LoadingScreen, LoadingSceneAgainInTheSameProcessWaitsUnlessTheFlagIsSetAgain) {
  interstitialReadyAt(4.0);
  phone.create();
  phone.prefs->setInt("GDPRKEYBEN", 1);
  phone.rt().boot("Loading");
  ASSERT_TRUE(phone.runUntil([&] { return phone.rt().activeSceneName() == "RobloxGuide0"; }, 6.0));
  // The first ad is shown and closed, and the next one is loaded.
  ASSERT_TRUE(phone.runUntil([&] { return phone.details("ad-show").size() == 1; }, 1.0));
  ASSERT_TRUE(phone.runUntil([&] { return phone.ads()->IsInterstitialAvaliable(); }, 20.0));
  const app::LoadingTheme first = theme();

  phone.rt().loadScene("Loading");
  phone.rt().frame(1.0 / 60.0);
  phone.rt().frame(1.0 / 60.0);
  // Six entries for each start, the six that the first test lists, and two starts.
  EXPECT_EQ(phone.details("push").size(), 12u) << "the push SDK is started again";
  EXPECT_EQ(theme().UIBaseColor, first.UIBaseColor);
  // The manager's flag was used up: only the wait leaves, and it asks for no ad although one is
  // ready.
  phone.rt().runFor(12.9);
  EXPECT_EQ(phone.rt().activeSceneName(), "Loading");
  phone.rt().runFor(0.2);
  EXPECT_EQ(phone.rt().activeSceneName(), "RobloxGuide0");
  phone.rt().runFor(1.0);
  // Still available a second after the exit: the ad was neither shown nor used up.
  EXPECT_TRUE(phone.ads()->IsInterstitialAvaliable());
  EXPECT_EQ(phone.details("ad-show").size(), 1u);
}

TEST_F(LoadingScreen, OfflineStartLeavesAfterThirteenSecondsWithoutAnAd) {
  phone.http.setOnline(false);
  // The connection is cut in two places, the simulated HTTP service and what the device reports,
  // so that both agree that the phone is offline.
  phone.android.settings().reachability = platform::NetworkReachability::NotReachable;
  noAds();
  phone.create();
  phone.prefs->setInt("GDPRKEYBEN", 1);
  phone.rt().boot("Loading");
  phone.rt().runFor(12.95);
  EXPECT_EQ(phone.rt().activeSceneName(), "Loading");
  phone.rt().runFor(0.1);
  EXPECT_EQ(phone.rt().activeSceneName(), "RobloxGuide0");
  // Leaves time for a late ad: on the early road one appears about 0.5 s after the scene change.
  phone.rt().runFor(5.0);
  EXPECT_THAT(phone.details("ad-show"), IsEmpty());
}

// The timed exit comes at 13 s and the ad at about 20 s. By then the loading screen, which clears
// the flag on its early road, is gone, so the flag stays set.
TEST_F(LoadingScreen, InterstitialReadyOnlyAfterTheTimedExitLeavesTheFlagSet) {
  interstitialReadyAt(20.0);
  phone.start();
  phone.rt().runFor(14.0);
  ASSERT_EQ(phone.rt().activeSceneName(), "GdprUpdated");
  phone.rt().runFor(10.0);
  ASSERT_TRUE(phone.ads()->IsInterstitialAvaliable());
  EXPECT_TRUE(phone.ads()->Ads_initialization_done);
  EXPECT_EQ(phone.rt().activeSceneName(), "GdprUpdated");
}

TEST_F(LoadingScreen, ConsentValueTheAppNeverWritesKeepsTheScreen) {
  // The stored flag is only ever 0 or 1; any other value leaves both roads without a target.
  interstitialReadyAt(4.0);
  phone.create();
  phone.prefs->setInt("GDPRKEYBEN", 2);
  phone.rt().boot("Loading");
  // Long enough to pass both exits, the interstitial at about 4 s and the wait at 13 s.
  phone.rt().runFor(30.0);
  EXPECT_EQ(phone.rt().activeSceneName(), "Loading");
  EXPECT_TRUE(phone.ads()->IsInterstitialAvaliable());
  EXPECT_FALSE(phone.ads()->Ads_initialization_done) << "the early road still clears the flag";
  EXPECT_THAT(phone.details("ad-show"), IsEmpty());
}

TEST_F(LoadingScreen, ShortPaletteAndMissingCameraAreLoggedAndTheStartGoesOn) {
  struct Case {
    const char* loader;
    const char* error;
    int errors;
  };
  // The order counts, as both cases share one preferences file. The empty palette stores no
  // colour, so the second case still has to draw one; the other way round, the stored colour would
  // be restored and only the background draw would miss.
  const Case cases[] = {
      // Both draws miss: no background, no accent colour, nothing stored.
      {R"({"hexcolors": [], "cam": "Camera"})", "Loader: Loading: hexcolors has no entry", 2},
      {R"({})", "Loader: Loading: cam is not set", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loader);
    // The scene is written before create(), which builds a new scene library and so picks up this
    // case's version of "Odd".
    phone.world.scenes.scene("Odd", std::string(R"([
      {"name": "Camera", "camera": {}},
      {"name": "Ads", "components": [{"type": "AllAds"}],
       "children": [{"name": "Canvas", "children": [{"name": "Overlay", "active": false}]}]},
      {"name": "Loader", "components": [{"type": "Loading", "fields": )") +
                                        c.loader + "}]}]");
    noAds();
    phone.create();
    phone.prefs->setInt("GDPRKEYBEN", 1);
    phone.rt().boot("Odd");
    phone.rt().runFor(13.1);
    EXPECT_EQ(phone.rt().activeSceneName(), "RobloxGuide0") << "the wait goes on regardless";
    int errors = 0;
    // rfind from position 0 can match only at the start of the line, so the message counts as a
    // prefix and whatever follows it is free.
    for (const auto& line : phone.rt().log().lines())
      if (line.rfind(c.error, 0) == 0) ++errors;
    EXPECT_EQ(errors, c.errors);
  }
  // One consent write per case; the colour only once a draw could be made.
  EXPECT_EQ(phone.details("pref").size(), 3u);
}

// A push-notification SDK that fails at every call.
class FailingPushSdk : public platform::PushSdk {
 public:
  void beginInit(const std::string&, const std::optional<std::string>&) override { fail(); }
  void setNotificationOpenedHandler(
      std::function<void(const platform::NotificationOpenedResult&)>) override {
    fail();
  }
  void settings(const std::vector<std::pair<std::string, bool>>&) override { fail(); }
  void endInit() override { fail(); }
  void setForegroundDisplay(platform::ForegroundDisplay) override { fail(); }
  void promptForPermission(std::function<void(bool)>) override { fail(); }

 private:
  // Static and marked as not returning: the overrides need no state and have nothing to do after
  // it.
  [[noreturn]] static void fail() { throw std::runtime_error("push service unavailable"); }
};

TEST_F(LoadingScreen, FailingPushSdkHoldsUpNeitherTheThemeNorTheWait) {
  FailingPushSdk failing;
  noAds();
  engine::Runtime& rt = phone.create();
  // Provided after create(), which has already registered the recording SDK, and before the boot,
  // so the scene start meets the failing one. The connection is declared after `failing` and is
  // thus destroyed before it.
  const engine::Connection failingPush = rt.services().provide<platform::PushSdk>(failing);
  phone.prefs->setInt("GDPRKEYBEN", 1);
  rt.boot("Loading");
  rt.frame(1.0 / 60.0);
  // Colour and push set-up share the first frame, so an exception that escaped the push calls
  // could have kept the colour from being stored.
  EXPECT_FALSE(phone.prefs->getString("color", "").empty());
  EXPECT_EQ(theme().UIBaseColor.a, 1.0f);
  rt.runFor(13.1);
  EXPECT_EQ(rt.activeSceneName(), "RobloxGuide0");
  // Only the ad manager's own lines: push trouble is not reported.
  EXPECT_THAT(rt.log().lines(), testing::Each(testing::Not(testing::AnyOf(
                                    testing::HasSubstr("push"), testing::StartsWith("Loader")))));
}

}  // namespace
