// The consent screen and the navigation buttons: theme painting and their navigation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/phone.h"
#include "app/theme.h"
#include "engine/color.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The two shades differ from each other and from the untouched colours below, so a part painted
// with the wrong shade shows up just like one not painted at all.
const engine::Color kDarker{0.1f, 0.2f, 0.3f, 1.0f};
const engine::Color kDarker2{0.4f, 0.5f, 0.6f, 1.0f};
const engine::Color kUntouchedCamera{0, 0, 0, 1};
const engine::Color kUntouchedImage{1, 1, 1, 1};

// A scene's camera "Cam", images "I1" to "I4", and the component under test on "Screen" with
// the given fields.
std::string paintedScene(const std::string& type, const std::string& fields) {
  // Both arguments are pasted into the JSON as they are, so `fields` must be a complete JSON
  // object, "{}" when there are none.
  return R"([{"name": "Cam", "camera": {}},
    {"name": "I1", "image": {}}, {"name": "I2", "image": {}}, {"name": "I3", "image": {}},
    {"name": "I4", "image": {}},
    {"name": "Screen", "components": [{"type": ")" +
         type + R"(", "fields": )" + fields + "}]}]";
}

// Boots a process straight into `scene` with a known theme, as after the loading screen.
engine::Runtime& bootThemed(apptest::Phone& phone, const std::string& scene) {
  // The theme has to be set between create() and boot(): the consent screen paints while its scene
  // is being created and would otherwise take the empty theme.
  engine::Runtime& rt = phone.create();
  app::loadingTheme(rt) = {{0.2f, 0.4f, 0.6f, 1.0f}, kDarker, kDarker2};
  rt.boot(scene);
  return rt;
}

// One component with its fields and the parts it should paint: the camera in kDarker, the images
// in kDarker2.
struct PaintCase {
  const char* type;
  const char* fields;
  bool camera;
  std::vector<bool> images;  // I1 to I4 painted
};

TEST(ThemePainting, SetFieldsArePaintedAndUnsetOnesSkipped) {
  const PaintCase cases[] = {
      {"GdprUpdated",
       R"({"Maincam": "Cam", "button": "I1", "backgroundtext": "I2"})",
       true,
       {true, true, false, false}},
      {"GdprUpdated", R"({"backgroundtext": "I3"})", false, {false, false, true, false}},
      {"GdprUpdated", R"({})", false, {false, false, false, false}},
      {"GoToScene",
       R"({"Maincam": "Cam", "optionel1": "I1", "optionel2": "I2", "optionel3": "I3"})",
       true,
       {true, true, true, false}},
      {"GoToScene", R"({"Maincam": null, "optionel2": "I4"})", false, {false, false, false, true}},
      {"GoToScene", R"({})", false, {false, false, false, false}},
  };
  for (const PaintCase& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.fields);
    apptest::Phone phone;
    phone.world.scenes.scene("Painted", paintedScene(c.type, c.fields));
    engine::Runtime& rt = bootThemed(phone, "Painted");
    // The consent screen paints when created, the navigation when its scene starts.
    rt.frame(1.0 / 60.0);
    EXPECT_EQ(rt.find("Cam")->camera->background, c.camera ? kDarker : kUntouchedCamera);
    for (int i = 0; i < 4; ++i) {
      const std::string name = "I" + std::to_string(i + 1);
      EXPECT_EQ(rt.find(name)->image->color, c.images[i] ? kDarker2 : kUntouchedImage) << name;
    }
    // A field that is missing or null is a normal setup and leaves no line in the log.
    EXPECT_THAT(rt.log().lines(), IsEmpty());
  }
}

TEST(ThemePainting, NavigationPaintsOnceWhenItsSceneStarts) {
  apptest::Phone phone;
  phone.world.scenes.scene("Painted", paintedScene("GoToScene", R"({"Maincam": "Cam"})"));
  engine::Runtime& rt = bootThemed(phone, "Painted");
  EXPECT_EQ(rt.find("Cam")->camera->background, kUntouchedCamera) << "not at creation";
  rt.frame(1.0 / 60.0);
  EXPECT_EQ(rt.find("Cam")->camera->background, kDarker);
  // Changes the theme after the painting. If the component painted on every frame, the camera
  // would turn green during the next second.
  app::loadingTheme(rt).UIBaseColor_Darker = {0, 1, 0, 1};
  rt.runFor(1.0);
  EXPECT_EQ(rt.find("Cam")->camera->background, kDarker);
}

// The first scene holds the ad manager, kept across loads, with an interstitial ready once the
// SDK is up, so that pacing calls can be watched.
class Navigation : public testing::Test {
 protected:
  // Defines the scenes before a process starts. "Start" carries the ad manager, "A" has all three
  // targets, and "Two" holds two components with different previous scenes.
  void SetUp() override {
    phone.adSdk.setInitDelay(0.1);
    phone.adSdk.setFill(platform::AdKind::Interstitial, 0.1);
    phone.world.scenes.scene("Start", R"([
      {"name": "Ads", "components": [{"type": "AllAds"}],
       "children": [{"name": "Canvas", "children": [{"name": "Overlay", "active": false}]}]},
      {"name": "Go", "components": [{"type": "GoToScene", "fields": {"NextScene": "B"}}]}])");
    phone.world.scenes.scene("A", R"([{"name": "Nav", "components": [{"type": "GoToScene",
      "fields": {"NextScene": "B", "NextScene2": "C", "PrevScene": "Start"}}]}])");
    phone.world.scenes.scene("B", "[]");
    phone.world.scenes.scene("C", "[]");
    phone.world.scenes.scene("Two", R"([
      {"name": "First", "components": [{"type": "GoToScene", "fields": {"PrevScene": "B"}}]},
      {"name": "Second", "components": [{"type": "GoToScene", "fields": {"PrevScene": "C"}}]}])");
  }
  // A process whose ad manager is set up, then in `scene`.
  engine::Runtime& startIn(const std::string& scene,
                           engine::RuntimePlatform platform = engine::RuntimePlatform::Android) {
    // "Start" has to run first, as it is the only scene here with an ad manager. The 2 s cover the
    // SDK start of 0.1 s and the fill of 0.1 s with room to spare.
    engine::Runtime& rt = phone.start("Start", platform);
    rt.runFor(2.0);
    EXPECT_TRUE(phone.ads()->IsInterstitialAvaliable());
    rt.loadScene(scene);
    rt.frame(1.0 / 60.0);
    return rt;
  }
  // The manager's running count of pacing calls. It lasts as long as the process, so it adds up
  // over scene changes.
  int trigger() { return phone.ads()->actionCounter(); }

  apptest::Phone phone;
};

// Calls the operations by name, the way a button does, without needing buttons in the scene. "A"
// is loaded again for each one because the call before has left it.
TEST_F(Navigation, EachOperationCallsTheAdTriggerOnceThenLoadsItsScene) {
  struct Case {
    const char* operation;
    const char* scene;
  };
  engine::Runtime& rt = startIn("A");
  int calls = 0;
  for (const Case c :
       {Case{"GoToNextScene", "B"}, Case{"GoToNextScene2", "C"}, Case{"GoToPrevScene", "Start"}}) {
    SCOPED_TRACE(c.operation);
    rt.loadScene("A");
    rt.frame(1.0 / 60.0);
    // Looked up in each round: loading "A" builds a new object, and the old pointer would dangle.
    auto* nav = rt.find("Nav")->component("GoToScene");
    nav->type().operation(c.operation)->call(*nav, {});
    // Read before the next frame, so the call was made at once while the load is still only
    // requested.
    EXPECT_EQ(trigger(), ++calls) << "before the scene changes";
    rt.frame(1.0 / 60.0);
    EXPECT_EQ(rt.activeSceneName(), c.scene);
  }
  // The third call asked for an interstitial, shown over the next scene after the overlay.
  rt.runFor(1.0);
  EXPECT_EQ(phone.details("ad-show").size(), 1u);
}

TEST_F(Navigation, BackKeyOnADeviceNavigatesBackOncePerPress) {
  engine::Runtime& rt = startIn("A");
  rt.pressBack();
  rt.frame(1.0 / 60.0);
  EXPECT_EQ(rt.activeSceneName(), "Start");
  EXPECT_EQ(trigger(), 1);
  // "Start" holds a GoToScene too. A press that was seen again in the following frames would raise
  // the counter there.
  rt.runFor(1.0);
  EXPECT_EQ(trigger(), 1) << "a key held down navigates once";
}

// Half a second of frames with the key pressed changes neither the scene nor the counter when the
// platform is the editor.
TEST_F(Navigation, BackKeyIsNotWatchedInTheEditor) {
  engine::Runtime& rt = startIn("A", engine::RuntimePlatform::Editor);
  rt.pressBack();
  rt.runFor(0.5);
  EXPECT_EQ(rt.activeSceneName(), "A");
  EXPECT_EQ(trigger(), 0);
}

TEST_F(Navigation, EveryComponentOfASceneAnswersTheBackKey) {
  engine::Runtime& rt = startIn("Two");
  rt.pressBack();
  rt.frame(1.0 / 60.0);
  // Each component makes its own pacing call, so one press counts twice.
  EXPECT_EQ(trigger(), 2);
  // Both asked for their own previous scene; the later request of the frame wins.
  EXPECT_EQ(rt.activeSceneName(), "C");
}

TEST_F(Navigation, ButtonsWorkWithoutAnAdManager) {
  phone.world.scenes.scene("Alone", R"([{"name": "Next",
    "button": {"onClick": [{"object": "Next", "component": "GoToScene",
                            "operation": "GoToNextScene"}]},
    "components": [{"type": "GoToScene", "fields": {"NextScene": "B"}}]}])");
  engine::Runtime& rt = phone.start("Alone");
  rt.frame(1.0 / 60.0);
  // The tap goes through the button's onClick list, so this also covers finding object, component
  // and operation by name.
  ASSERT_TRUE(rt.tap(*rt.find("Next")));
  rt.frame(1.0 / 60.0);
  EXPECT_EQ(rt.activeSceneName(), "B");
  EXPECT_THAT(rt.log().lines(), ElementsAre("Next: GoToScene: no ad manager, no pacing call made"));
}

// Follows the consent from the button to the next process. With an interstitial ready one ad is
// shown; without one the guide opens all the same.
TEST(ConsentScreen, ConfirmStoresConsentAsksForAnAdAndOpensTheGuide) {
  struct Case {
    bool interstitialReady;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.interstitialReady);
    apptest::Phone phone;
    phone.adSdk.setInitDelay(0.1);
    if (c.interstitialReady) {
      phone.adSdk.setFill(platform::AdKind::Interstitial, 0.1);
    } else {
      phone.adSdk.setLoadFailure(platform::AdKind::Interstitial, 0.1);
    }
    phone.world.scenes.scene("Start", R"([
      {"name": "Ads", "components": [{"type": "AllAds"}],
       "children": [{"name": "Canvas", "children": [{"name": "Overlay", "active": false}]}]}])");
    phone.world.scenes.scene("GdprUpdated", R"([{"name": "Confirm",
      "button": {"onClick": [{"object": "Confirm", "component": "GdprUpdated",
                              "operation": "Gdprok"}]},
      "components": [{"type": "GdprUpdated"}]}])");
    engine::Runtime& rt = phone.start("Start");
    rt.runFor(2.0);
    rt.loadScene("GdprUpdated");
    rt.frame(1.0 / 60.0);
    ASSERT_TRUE(rt.tap(*rt.find("Confirm")));
    rt.frame(1.0 / 60.0);
    EXPECT_EQ(rt.activeSceneName(), "RobloxGuide0");
    // The default of 0 tells a missing value from a stored consent.
    EXPECT_EQ(phone.prefs->getInt("GDPRKEYBEN", 0), 1);
    rt.runFor(1.0);
    // The second before this leaves time for the overlay, after which the ad appears.
    EXPECT_EQ(phone.details("ad-show").size(), c.interstitialReady ? 1u : 0u);

    // The next start goes to the guide without the consent screen.
    phone.adSdk.setLoadFailure(platform::AdKind::Interstitial, 0.1);
    // The process is new but the preferences file is the same, so only the stored 1 can lead past
    // the consent screen. With interstitials failing, the loading screen leaves by its 13 s wait.
    phone.start("Loading");
    phone.rt().runFor(13.1);
    EXPECT_EQ(phone.rt().activeSceneName(), "RobloxGuide0");
  }
}

}  // namespace
