/*
 * Sends fingers and the back key at a simulated screen that shows a small running app, and checks
 * both the screen's verdict and what the app itself hears. The fixture's scene gives every button
 * a click that speaks to a probe, so a tap leaves a line in a trace once the app runs its next
 * frame. The table cases ask first without applying anything, then touch for real, and expect the
 * same verdict from both. The other tests change the scene, the ad or the app between touches to
 * see that the screen follows.
 */
#include "host/screen/simulated_screen.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/screen/ad_layout.h"
#include "support/lifecycle_probe.h"
#include "support/test_runtime.h"

namespace {

using screen::TouchResult;

// Touches count y downwards from the top while the scene's anchors count upwards. Play, anchored
// from 0.5 to 1 in height and 0 to 0.5 in width, therefore covers x 0 to 100 and y 0 to 200, and a
// finger at (50, 100) hits its middle.
constexpr int kWidth = 200;
constexpr int kHeight = 400;

// Turns a missing object into "none", so the table can state every expectation as text.
std::string pathOf(const engine::Object* o) {
  return o ? o->path() : "none";
}

const char* nameOf(TouchResult r) {
  switch (r) {
    case TouchResult::Tapped:
      return "Tapped";
    case TouchResult::UnderAd:
      return "UnderAd";
    case TouchResult::Covered:
      return "Covered";
    case TouchResult::Hidden:
      return "Hidden";
    case TouchResult::NotInteractable:
      return "NotInteractable";
    case TouchResult::Missed:
      return "Missed";
  }
  // Reached only by a value outside the enumerators; the switch has no default, which lets a
  // compiler warn when a new result is not named here.
  return "?";
}

// An ad that is on screen whenever the test says so. The screen holds a pointer to it, so a change
// of the flag counts from the next touch or key.
struct Ads : host::FullScreenAds {
  bool shown = false;
  bool adOnScreen() const override { return shown; }
};

// The hit test's quarters, with buttons that say their names to a probe when tapped.
class Screen : public testing::Test {
 protected:
  Screen() : screen(kWidth, kHeight, {0, 0, kWidth, kHeight}) {
    // The probe type is registered before the start of the scene that names it, and the app is
    // started before the screen is given a pointer to it.
    app.registry.add<testsupport::Probe>("Probe");
    app.scenes.scene("S", R"([{"name": "Cam", "camera": {}},
      {"name": "C", "children": [
        {"name": "Rec", "components": [{"type": "Probe"}]},
        {"name": "Play", "image": {}, "button": {"onClick": [)" +
                              say("Play") + R"(]},
         "rect": {"anchorMin": [0, 0.5], "anchorMax": [0.5, 1]},
         "children": [{"name": "Label", "text": {"text": "Play"}}]},
        {"name": "Wide", "text": {"text": "a label over everything"}},
        {"name": "Icons", "button": {"onClick": [)" +
                              say("Icons") + R"(]},
         "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [1, 1]},
         "children": [{"name": "Icon", "image": {},
                       "rect": {"anchorMin": [0, 0], "anchorMax": [0.5, 0.5]}}]},
        {"name": "Off", "image": {},
         "button": {"interactable": false, "onClick": [)" +
                              say("Off") + R"(]},
         "rect": {"anchorMin": [0, 0.25], "anchorMax": [0.5, 0.5]}},
        {"name": "Hidden", "active": false, "image": {},
         "button": {"onClick": [)" +
                              say("Hidden") + R"(]},
         "rect": {"anchorMin": [0, 0], "anchorMax": [0.5, 0.25]}},
        {"name": "Under", "image": {}, "button": {"onClick": [)" +
                              say("Under") + R"(]},
         "rect": {"anchorMin": [0.5, 0], "anchorMax": [1, 0.5]}},
        {"name": "Dialog", "image": {},
         "rect": {"anchorMin": [0.5, 0], "anchorMax": [1, 0.25]},
         "children": [{"name": "Yes", "image": {}, "button": {"onClick": [)" +
                              say("Yes") + R"(]},
                       "rect": {"anchorMin": [0, 0], "anchorMax": [0.5, 1]}}]}]}])");
    app.start("S");
    screen.showApp(&*app);
    screen.setAds(&ads);
  }

  // Builds one click entry that makes the probe on C/Rec say the given word. The word goes into
  // the JSON unescaped, so it must hold no quotes or backslashes.
  static std::string say(const char* what) {
    return std::string(R"({"object": "C/Rec", "component": "Probe", "operation": "Say",
                           "argument": ")") +
           what + "\"}";
  }

  // The names of the buttons that took a tap, as the app hears them in its next frame.
  std::vector<std::string> tappedInNextFrame() {
    // Old lines go first, so what is heard comes from taps made since the last frame, which this
    // frame hands to the app.
    app->global<testsupport::Trace>().clear();
    app->frame(1.0 / 60);
    std::vector<std::string> heard;
    for (const auto& line : app->global<testsupport::Trace>().lines) {
      // The prefix "Rec.Say " is eight characters long, so "Rec.Say Play" yields "Play". Other
      // lines of the trace are passed over.
      if (line.starts_with("Rec.Say ")) heard.push_back(line.substr(8));
    }
    return heard;
  }

  // The screen points at the app and the ads; declared last, it is destroyed before them.
  testsupport::TestRuntime app;
  Ads ads;
  host::SimulatedScreen screen;
};

// One finger and what must come of it. The expected button and the object in the way are paths in
// the scene, or "none". Dialog covers x 100 to 200 and y 300 to 400, and its child Yes takes the
// left half: (175, 350) meets the bare panel, (125, 350) the Yes button.
struct TouchCase {
  const char* name;
  float x, y;
  const char* aim;  // the button the finger is aimed at, or nullptr
  bool adShown;
  TouchResult result;
  const char* button;  // Touch::button
  const char* by;      // Touch::by
  bool onAdClose = false;
};

// The ad's close control sits at (170, 20)-(192, 42) on this screen.
const TouchCase kTouches[] = {
    // Texts take no touch: the finger goes through the label and the full-screen text.
    {"ButtonUnderTheFinger", 50, 100, nullptr, false, TouchResult::Tapped, "C/Play", "none"},
    {"AimedButtonReached", 50, 100, "C/Play", false, TouchResult::Tapped, "C/Play", "none"},
    {"IconPassesTheTouchToItsButton", 125, 175, nullptr, false, TouchResult::Tapped, "C/Icons",
     "none"},
    {"AdTakesTheFingerOverAButton", 50, 100, "C/Play", true, TouchResult::UnderAd, "none", "none"},
    {"AdTakesTheFingerOnItsCloseControl", 181, 31, nullptr, true, TouchResult::UnderAd, "none",
     "none", true},
    {"AdTakesTheFingerAimedAtAHiddenButton", 50, 350, "C/Hidden", true, TouchResult::UnderAd,
     "none", "none"},
    {"PanelDrawnOverShieldsTheAimedButton", 175, 350, "C/Under", false, TouchResult::Covered,
     "none", "C/Dialog"},
    {"PanelTakesAFingerThatAimsAtNothing", 175, 350, nullptr, false, TouchResult::Covered, "none",
     "C/Dialog"},
    {"ButtonDrawnOverTheAimedOneTakesNoTapForIt", 125, 350, "C/Under", false, TouchResult::Covered,
     "none", "C/Dialog/Yes"},
    {"HiddenAimedButton", 50, 350, "C/Hidden", false, TouchResult::Hidden, "C/Hidden", "none"},
    {"HiddenButtonIsNotThere", 50, 350, nullptr, false, TouchResult::Missed, "none", "none"},
    {"NotInteractableButton", 50, 250, nullptr, false, TouchResult::NotInteractable, "C/Off",
     "none"},
    {"NotInteractableAimedButton", 50, 250, "C/Off", false, TouchResult::NotInteractable, "C/Off",
     "none"},
    {"OffTheScreen", -1, 10, nullptr, false, TouchResult::Missed, "none", "none"},
};

// The test library finds this by argument-dependent lookup, so it stays in the namespace of
// TouchCase; without it a failure would print the raw bytes of the case.
void PrintTo(const TouchCase& c, std::ostream* out) {
  *out << c.name;
}

class Touches : public Screen, public testing::WithParamInterface<TouchCase> {};

TEST_P(Touches, GoWhereTheRulesSendThemAndOnlyATapReachesTheApp) {
  const TouchCase& c = GetParam();
  ads.shown = c.adShown;
  const engine::Object* aim = c.aim ? app->find(c.aim) : nullptr;
  if (c.aim) {
    // A mistyped path would give a null aim, which means no aim at all, and the case would quietly
    // test something else.
    ASSERT_NE(aim, nullptr) << c.aim;
  }

  const screen::Touch reached = screen.reach(c.x, c.y, aim);
  // The frame run here would deliver a tap if reach had left one behind.
  EXPECT_TRUE(tappedInNextFrame().empty()) << "reach applies nothing";
  const screen::Touch t = screen.touch(c.x, c.y, aim);
  for (const screen::Touch* got : {&reached, &t}) {
    EXPECT_STREQ(nameOf(got->result), nameOf(c.result));
    EXPECT_EQ(pathOf(got->button), c.button);
    EXPECT_EQ(pathOf(got->by), c.by);
    EXPECT_EQ(got->onAdClose, c.onAdClose);
  }
  const std::vector<std::string> heard = tappedInNextFrame();
  if (c.result == TouchResult::Tapped) {
    // The probe says the object's own name, the last part of its path: "C/Play" is heard as
    // "Play".
    EXPECT_EQ(heard, std::vector<std::string>{app->find(c.button)->name()});
  } else {
    EXPECT_TRUE(heard.empty()) << testing::PrintToString(heard);
  }
}

// Case names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Touches, testing::ValuesIn(kTouches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Screen, TouchesFollowWhatTheAppChanges) {
  // With the dialog hidden, the point that it shielded belongs to the Under button behind it.
  app->find("C/Dialog")->setShown(false);
  EXPECT_EQ(pathOf(screen.touch(175, 350).button), "C/Under");
  app->find("C/Play")->button->interactable = false;
  EXPECT_EQ(screen.touch(50, 100).result, TouchResult::NotInteractable);
  app->find("C/Off")->button->interactable = true;
  EXPECT_EQ(screen.touch(50, 250).result, TouchResult::Tapped);
  // Both taps wait for the same frame and arrive in the order they were made; the refused touch on
  // Play leaves nothing.
  EXPECT_EQ(tappedInNextFrame(), (std::vector<std::string>{"Under", "Off"}));

  screen.showApp(nullptr);
  EXPECT_EQ(screen.touch(50, 250).result, TouchResult::Missed) << "no app on screen";
}

TEST_F(Screen, TheBackKeyGoesToTheAppUnlessAnAdIsOnScreen) {
  EXPECT_EQ(screen.back(), screen::BackResult::ToApp);
  // The app sees the key only once a frame has run after the press.
  app->frame(1.0 / 60);
  EXPECT_TRUE(app->backKeyDown());

  ads.shown = true;
  EXPECT_EQ(screen.back(), screen::BackResult::UnderAd);
  app->frame(1.0 / 60);
  // This frame shows two things: the earlier press lasted no longer than its own frame, and the
  // one made under the ad never reached the app.
  EXPECT_FALSE(app->backKeyDown());

  ads.shown = false;
  screen.showApp(nullptr);
  EXPECT_EQ(screen.back(), screen::BackResult::NoApp);
}

TEST(SimulatedScreen, DefaultPhoneHasANotchInset) {
  host::SimulatedScreen screen;
  EXPECT_EQ(screen.width(), 1080);
  EXPECT_EQ(screen.height(), 2340);
  const auto safe = screen.safeArea();
  EXPECT_NEAR(safe.y / static_cast<float>(screen.height()), 0.026923f, 1e-6f);
  EXPECT_NEAR((safe.y + safe.height) / static_cast<float>(screen.height()), 0.971795f, 1e-6f);
  EXPECT_EQ(safe.x, 0.0f);
  EXPECT_EQ(safe.width, 1080.0f);

  // Before the resize the default safe area is 2211 high, from 63 to 2274; afterwards it fills all
  // 1280.
  screen.setSize(720, 1280);
  EXPECT_EQ(screen.safeArea().height, 1280.0f);
  screen.setSafeArea({0, 40, 720, 1200});
  EXPECT_EQ(screen.safeArea().y, 40.0f);
}

}  // namespace
