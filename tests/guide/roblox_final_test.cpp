/*
 * Drives the guide's final screen on a simulated host. Play() asks for a rewarded ad and the
 * reward callback opens the consent window; with no rewarded ad ready it asks for an interstitial
 * and opens the window at once. Confirming there launches the Roblox client through a chain of
 * Java bridge calls, and the way back leads to the guide's last page. The fixture boots the
 * process, sets the theme and loads the screen in that order, and the tests read the window, the
 * active scene, the log and the journal.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/all_ads.h"
#include "app/theme.h"
#include "config/atad_gm.h"
#include "engagement/rate_us_controller.h"
#include "guide/roblox_final.h"
#include "guide/roblox_guide_contoller.h"
#include "guide_host.h"
#include "guide_scenes.h"
#include "platform/java_bridge.h"

namespace {

using guide::RobloxFinal;
using testing::ElementsAre;
using testing::IsEmpty;

// The two colours differ from each other and from white, so a field painted from the wrong theme
// entry, or not painted, is noticed.
const engine::Color kDarker{0.1f, 0.2f, 0.3f, 1.0f};
const engine::Color kDarker2{0.4f, 0.5f, 0.6f, 1.0f};

std::string launchIntent() {
  return R"(action="android.intent.action.VIEW" data="robloxmobile://placeID=)" +
         std::string(app::atad_gm::Rx_di) +
         R"(" component="com.roblox.client/com.roblox.client.ActivityProtocolLaunch")";
}

class FinalScreen : public testing::Test {
 protected:
  // Only registers the scenes, so a test can register "RobloxFinal" again with other fields before
  // it boots and loads it.
  void SetUp() override {
    host.scenes.scene("Boot", guidetest::bootScene());
    host.scenes.scene("RobloxFinal", guidetest::finalScene());
    host.scenes.scene("RobloxGuide0", guidetest::guideScene({"a", "b"}, {"p1", "p2"}));
  }
  // Starts the process; with `adsReady` waits until a rewarded ad is ready. Then opens the final
  // screen.
  void open(bool adsReady, engine::RuntimePlatform platform = engine::RuntimePlatform::Android) {
    host.boot("Boot", platform);
    // The theme must be set after the boot that creates the host's process and before the load,
    // because the screen takes its colours when it starts.
    auto& theme = app::loadingTheme(*host);
    theme.UIBaseColor_Darker = kDarker;
    theme.UIBaseColor_Darker_2 = kDarker2;
    if (adsReady) {
      // A failed ASSERT returns from open() only; the test body goes on after it.
      ASSERT_TRUE(host.waitForRewardedAd());
    }
    // From here on newLogLines() holds just what the final screen causes, without lines from the
    // boot.
    host.markLog();
    host->loadScene("RobloxFinal");
    host->runFor(0.1);
    ASSERT_EQ(host->activeSceneName(), "RobloxFinal");
  }
  RobloxFinal& screen() { return *host.component<RobloxFinal>("Screen"); }
  ads::AllAds& ads() { return *ads::AllAds::Instance(*host); }
  engine::Object& window() { return *host->find("Window"); }
  std::size_t intents() const { return host.journal.ofKind("intent").size(); }
  std::size_t adShows(const char* kind) const {
    std::size_t n = 0;
    // rfind(kind, 0) looks for a match at position 0 only, so an entry counts when its detail
    // begins with the kind, whatever follows it.
    for (const auto& e : host.journal.ofKind("ad-show"))
      n += e.detail.rfind(kind, 0) == 0 ? 1 : 0;
    return n;
  }

  guidetest::GuideHost host;
};

TEST_F(FinalScreen, PaintsTheSetFieldsInTheThemeColours) {
  open(false);
  EXPECT_EQ(host->find("Cam")->camera->background, kDarker);
  for (const char* option : {"Opt1", "Opt2", "Opt3"})
    EXPECT_EQ(host->find(option)->image->color, kDarker2) << option;
  EXPECT_EQ(host->find("Opt4")->image->color, (engine::Color{1, 1, 1, 1})) << "option4 is unset";
  EXPECT_THAT(host.newLogLines(), IsEmpty());
}

TEST_F(FinalScreen, HoldsOneSubscriptionOfEachKindWhileEnabled) {
  open(false);
  // Each pass disables and enables the screen. A missed unsubscribe would leave a stale entry, and
  // the next pass would find 2 instead of 1.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ads().RewardCallBackOk.size(), 1u) << "pass " << i;
    EXPECT_EQ(ads().RewardCallBackNo.size(), 1u);
    host->find("Screen")->setShown(false);
    EXPECT_EQ(ads().RewardCallBackOk.size(), 0u);
    EXPECT_EQ(ads().RewardCallBackNo.size(), 0u);
    host->find("Screen")->setShown(true);
  }
  // The ad manager is kept across loads while the screen is not, so a subscription left behind
  // would refer to a destroyed component.
  host->loadScene("RobloxGuide0");
  host->runFor(0.1);
  EXPECT_EQ(ads().RewardCallBackOk.size(), 0u);
  EXPECT_EQ(ads().RewardCallBackNo.size(), 0u);
}

struct Viewing {
  const char* what;
  host::AdViewer viewer;
  bool windowShown;
};

class FinalScreenRewarded : public FinalScreen, public testing::WithParamInterface<Viewing> {};

TEST_P(FinalScreenRewarded, OpensTheWindowOnlyWhenTheAdGrantsItsReward) {
  host.adSdk.setViewer(GetParam().viewer);
  open(true);
  screen().Play();
  EXPECT_FALSE(window().isShown()) << "the window waits for the reward";
  host->runFor(15);
  EXPECT_EQ(adShows("rewarded"), 1u);
  EXPECT_EQ(window().isShown(), GetParam().windowShown);
  // Closing the ad early must not fall back to an interstitial; the player simply stays on the
  // screen with the window hidden.
  EXPECT_EQ(adShows("interstitial"), 0u);
  EXPECT_EQ(intents(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Viewers, FinalScreenRewarded,
                         testing::Values(Viewing{"Watched", host::AdViewer::Watch, true},
                                         Viewing{"ClosedEarly", host::AdViewer::CloseEarly, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(FinalScreen, WithoutARewardedAdPlayAsksForAnInterstitialAndOpensTheWindowAtOnce) {
  // Boots by hand instead of through open(): open(true) would wait for a rewarded ad that fails
  // each time, and open(false) leaves no time for the interstitial to load.
  host.adSdk.setLoadFailure(platform::AdKind::Rewarded, 0.5);
  host.boot("Boot");
  host->runFor(20);  // the interstitial loads, the rewarded ad keeps failing
  ASSERT_TRUE(ads().IsInterstitialAvaliable());
  ASSERT_FALSE(ads().IsRewardedVidAvaliable());
  host.markLog();
  host->loadScene("RobloxFinal");
  host->runFor(0.1);

  screen().Play();
  // Checked before any frame runs, so the window does not wait for the interstitial to be shown or
  // closed.
  EXPECT_TRUE(window().isShown());
  host->runFor(2);
  EXPECT_EQ(adShows("interstitial"), 1u);
  EXPECT_EQ(adShows("rewarded"), 0u);
}

TEST_F(FinalScreen, WithoutTheConsentWindowPlayStillAsksForTheInterstitial) {
  host.scenes.scene("RobloxFinal", guidetest::finalScene({"ConsentWindow"}));
  host.adSdk.setLoadFailure(platform::AdKind::Rewarded, 0.5);
  host.boot("Boot");
  host->runFor(20);
  ASSERT_TRUE(ads().IsInterstitialAvaliable());
  host->loadScene("RobloxFinal");
  host->runFor(0.1);
  host.markLog();

  screen().Play();
  screen().CloseConsentWindow();
  host->runFor(2);
  EXPECT_EQ(adShows("interstitial"), 1u);
  // The object "Window" is still in the scene; only the component's reference to it is unset, so
  // nothing can show it.
  EXPECT_FALSE(window().isShown());
  const std::string missing = "Screen: RobloxFinal: ConsentWindow is not set";
  // Play() writes one line and CloseConsentWindow() the other; neither stops at the unset field in
  // a way that loses the interstitial.
  EXPECT_THAT(host.newLogLines(), ElementsAre(missing, missing));
}

TEST_F(FinalScreen, WithoutTheConsentWindowTheRewardOnlyWritesAnError) {
  host.scenes.scene("RobloxFinal", guidetest::finalScene({"ConsentWindow"}));
  open(true);
  screen().Play();
  host->runFor(15);
  EXPECT_EQ(adShows("rewarded"), 1u);
  EXPECT_FALSE(window().isShown());
  EXPECT_THAT(host.newLogLines(), ElementsAre("Screen: RobloxFinal: ConsentWindow is not set"));
}

TEST_F(FinalScreen, WithNoAdAtAllPlayStillOpensTheWindow) {
  open(false);
  ASSERT_FALSE(ads().IsInterstitialAvaliable());
  screen().Play();
  EXPECT_TRUE(window().isShown());
  host->runFor(2);
  EXPECT_EQ(adShows("interstitial") + adShows("rewarded"), 0u);
  screen().CloseConsentWindow();
  EXPECT_FALSE(window().isShown());
}

TEST_F(FinalScreen, ARewardAfterTheScreenWasDisabledOpensNothing) {
  struct Listener {
    int rewards = 0;
    void OnReward() { ++rewards; }
  } listener;
  // A second listener proves that the reward was delivered; without it the hidden window could
  // also mean that the ad never finished. The same callback value is kept for the unsubscribe
  // below.
  const auto heard = engine::Callback::bind<&Listener::OnReward>(listener);
  open(true);
  ads().RewardCallBackOk.subscribe(heard);
  screen().Play();
  host->runFor(0.1);
  host->find("Screen")->setShown(false);
  host->runFor(15);
  EXPECT_EQ(listener.rewards, 1) << "the reward did arrive";
  EXPECT_FALSE(window().isShown());
  // The listener is a local and the host is a fixture member that outlives it, so the callback has
  // to go before the test returns.
  ads().RewardCallBackOk.unsubscribe(heard);
}

TEST_F(FinalScreen, YesLaunchesThePlaceInTheClientEachTime) {
  open(false);
  screen().Play();
  screen().YesRunRoblox();
  screen().YesRunRoblox();
  const auto sent = host.journal.ofKind("intent");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].detail, launchIntent());
  EXPECT_EQ(sent[1].detail, launchIntent());
  EXPECT_TRUE(window().isShown());
  EXPECT_THAT(host.newLogLines(), IsEmpty());
}

TEST_F(FinalScreen, WithoutTheClientNothingIsLaunched) {
  host.android.settings().installedPackages.clear();
  open(false);
  screen().Play();
  screen().YesRunRoblox();
  EXPECT_EQ(intents(), 0u);
  EXPECT_TRUE(window().isShown());
  ASSERT_EQ(host.newLogLines().size(), 1u);
  EXPECT_THAT(host.newLogLines()[0], testing::HasSubstr("com.roblox.client is not installed"));
}

// Passes every call to the simulated device, records it by name, and fails the one named.
class FaultyBridge : public platform::JavaBridge {
 public:
  FaultyBridge(platform::JavaBridge& inner, std::string failing)
      : inner_(inner), failing_(std::move(failing)) {}
  // Holds the failing call too, as its last entry when the caller stops there.
  std::vector<std::string> calls;

  platform::JavaResult findClass(const std::string& c) override {
    return pass("findClass", [&] { return inner_.findClass(c); });
  }
  platform::JavaResult getStatic(const std::string& c, const std::string& f) override {
    return pass(f, [&] { return inner_.getStatic(c, f); });
  }
  platform::JavaResult newObject(const std::string& c, const platform::JavaArgs& a) override {
    return pass("new " + c, [&] { return inner_.newObject(c, a); });
  }
  platform::JavaResult callStatic(const std::string& c, const std::string& m,
                                  const platform::JavaArgs& a) override {
    return pass(m, [&] { return inner_.callStatic(c, m, a); });
  }
  platform::JavaResult call(const platform::JavaObjectRef& o, const std::string& m,
                            const platform::JavaArgs& a) override {
    return pass(m, [&] { return inner_.call(o, m, a); });
  }
  // Neither recorded nor able to fail, so a lookup of the player class does not appear in the
  // expected call lists.
  std::string hostPlayerClass() const override { return inner_.hostPlayerClass(); }

 private:
  // Takes the inner call as a lambda so that a call chosen to fail never reaches the device. With
  // an empty failing name no call matches and everything is forwarded.
  template <class F>
  platform::JavaResult pass(const std::string& name, F&& forward) {
    calls.push_back(name);
    if (name == failing_) return platform::javaFailure("java.lang.RuntimeException: boom");
    return forward();
  }
  platform::JavaBridge& inner_;
  std::string failing_;
};

// The expected order of the launch. The first name is a static field read, recorded by its field
// name; the suite below picks the failing call by index.
const std::vector<std::string> kLaunchCalls = {
    "currentActivity", "getPackageManager", "parse",   "getLaunchIntentForPackage",
    "setClassName",    "setAction",         "setData", "startActivity"};

class FinalScreenBridgeError : public FinalScreen, public testing::WithParamInterface<int> {};

TEST_P(FinalScreenBridgeError, EndsTheLaunchAtTheFailingCall) {
  const auto failing = static_cast<std::size_t>(GetParam());
  open(false);
  FaultyBridge bridge(host.android, kLaunchCalls[failing]);
  const engine::Connection faulty = host->services().provide<platform::JavaBridge>(bridge);
  screen().YesRunRoblox();
  // For index 2, "parse", the list must be currentActivity, getPackageManager, parse: three names,
  // hence failing + 1. Any later call would mean that the launch went on after the error.
  EXPECT_EQ(bridge.calls,
            std::vector<std::string>(kLaunchCalls.begin(), kLaunchCalls.begin() + failing + 1));
  EXPECT_EQ(intents(), 0u);
  ASSERT_EQ(host.newLogLines().size(), 1u);
  EXPECT_THAT(host.newLogLines()[0], testing::HasSubstr("boom"));
}

// Range excludes its end, so this gives 0 to 7, one for each name in kLaunchCalls. A change in the
// number of calls needs a new end here.
INSTANTIATE_TEST_SUITE_P(EachCall, FinalScreenBridgeError, testing::Range(0, 8),
                         [](const auto& info) { return kLaunchCalls[info.param]; });

TEST_F(FinalScreen, TheLaunchCallsRunInOrder) {
  open(false);
  FaultyBridge bridge(host.android, "");
  const engine::Connection faulty = host->services().provide<platform::JavaBridge>(bridge);
  screen().YesRunRoblox();
  EXPECT_EQ(bridge.calls, kLaunchCalls);
  EXPECT_EQ(intents(), 1u);
}

struct WayBack {
  const char* what;
  engine::RuntimePlatform platform;
  bool useBackKey;
  bool leaves;
};

class FinalScreenWayBack : public FinalScreen, public testing::WithParamInterface<WayBack> {};

TEST_P(FinalScreenWayBack, ReturnsToTheGuideOnItsLastPageWithoutAnAdTrigger) {
  host.boot("Boot", GetParam().platform);
  // Walks through the guide instead of using open(), because the page counter must stand on the
  // last page. With two tips, the first Next turns to page 2 and the second opens the final scene.
  host->loadScene("RobloxGuide0");
  host->runFor(0.1);
  ASSERT_TRUE(host->tap(*host->find("Next")));
  host->runFor(0.1);
  ASSERT_TRUE(host->tap(*host->find("Next")));
  host->runFor(0.1);
  ASSERT_EQ(host->activeSceneName(), "RobloxFinal");
  // Turning the page has already counted a trigger, so the way back is measured against this value
  // and not against zero.
  const int triggers = host.adTriggers();

  if (GetParam().useBackKey) {
    host->pressBack();
  } else {
    screen().PrevFunction();
  }
  host->runFor(0.1);
  if (!GetParam().leaves) {
    EXPECT_EQ(host->activeSceneName(), "RobloxFinal");
    return;
  }
  ASSERT_EQ(host->activeSceneName(), "RobloxGuide0");
  EXPECT_EQ(host->find("Title")->text->text, std::string(app::atad_gm::Rx_g_name) + "Tip 2");
  EXPECT_EQ(host.adTriggers(), triggers);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FinalScreenWayBack,
    testing::Values(WayBack{"PrevFunction", engine::RuntimePlatform::Android, false, true},
                    WayBack{"BackKeyOnDevice", engine::RuntimePlatform::Android, true, true},
                    WayBack{"BackKeyInEditor", engine::RuntimePlatform::Editor, true, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(FinalScreen, RateYesShowsTheRateUsDialogAndTheNoButtonsChangeNothing) {
  open(false);
  auto* rateUs = engagement::RateUsController::Instance(*host);
  ASSERT_NE(rateUs, nullptr);
  const auto outputs = [this] {
    return host.journal.ofKind("intent").size() + host.journal.ofKind("uri").size() +
           host.journal.ofKind("plugin").size();
  };
  // Taken after open(), so journal entries made while the process started do not count as effects
  // of the two No buttons.
  const auto before = outputs();
  screen().RateNo();
  screen().NotRunRoblox();
  host->runFor(0.1);
  EXPECT_FALSE(rateUs->panel()->isShown());
  EXPECT_FALSE(window().isShown());
  EXPECT_EQ(host->activeSceneName(), "RobloxFinal");
  EXPECT_EQ(outputs(), before);

  screen().RateYes();
  EXPECT_TRUE(rateUs->panel()->isShown());
  EXPECT_THAT(host.newLogLines(), IsEmpty());
}

}  // namespace
