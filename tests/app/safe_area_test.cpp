/*
 * Starts a small scene with a SafeArea panel on screens of several sizes and compares the panel's
 * anchors with the safe rectangle divided by the screen size. Scene and screen are set before the
 * start, because the component fits the panel once, when the scene is created. Further tests turn
 * the device, or take away the rectangle or the screen size, and check that the layout stays and
 * the log says why.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/phone.h"

namespace {

using testing::ElementsAre;

// A full-screen canvas with a panel fitted to the safe area; the panel's offsets and pivot are
// the scene's own and must survive the fitting.
const char* const kFitted = R"([{"name": "Canvas", "rect": {}, "children": [
  {"name": "Panel", "rect": {"offsetMin": [4, 5], "offsetMax": [-6, -7], "pivot": [0.25, 0.75]},
   "components": [{"type": "SafeArea"}]}]}])";

// The reference belongs to the loaded scene: ask again after a load, and copy the value to keep
// it.
engine::RectLayout& panel(engine::Runtime& rt) {
  return *rt.find("Canvas/Panel")->rect;
}

class SafeAreaFitting : public testing::Test {
 protected:
  void SetUp() override { phone.world.scenes.scene("Fitted", kFitted); }
  apptest::Phone phone;
};

TEST_F(SafeAreaFitting, AnchorsAreTheSafeAreaAsFractionsOfTheScreen) {
  struct Case {
    const char* name;
    int width, height;
    // Left, bottom, width and height, so the upper anchor is their sum over the size: (63 + 2211)
    // / 2340 = 0.971795.
    platform::ScreenRect safe;
    engine::Vec2 min, max;
  };
  const Case cases[] = {
      {"whole screen", 1080, 2340, {0, 0, 1080, 2340}, {0, 0}, {1, 1}},
      {"notch and gesture bar", 1080, 2340, {0, 63, 1080, 2211}, {0, 0.026923f}, {1, 0.971795f}},
      {"landscape cut-out",
       2340,
       1080,
       {80, 0, 2180, 1080},
       {80 / 2340.0f, 0},
       {2260 / 2340.0f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    phone.screen = host::SimulatedScreen(c.width, c.height, c.safe);
    engine::Runtime& rt = phone.start("Fitted");
    const engine::RectLayout& r = panel(rt);
    EXPECT_NEAR(r.anchorMin.x, c.min.x, 1e-6);
    EXPECT_NEAR(r.anchorMin.y, c.min.y, 1e-6);
    EXPECT_NEAR(r.anchorMax.x, c.max.x, 1e-6);
    EXPECT_NEAR(r.anchorMax.y, c.max.y, 1e-6);
    EXPECT_EQ(r.offsetMin, (engine::Vec2{4, 5}));
    EXPECT_EQ(r.offsetMax, (engine::Vec2{-6, -7}));
    EXPECT_EQ(r.pivot, (engine::Vec2{0.25f, 0.75f}));
  }
  // The single-precision quotients themselves.
  phone.screen = host::SimulatedScreen(1080, 2340, {0, 63, 1080, 2211});
  engine::Runtime& rt = phone.start("Fitted");
  // Exact comparison: the division has to be done in float, without a detour that rounds
  // differently.
  EXPECT_EQ(panel(rt).anchorMin.y, 63.0f / 2340.0f);
  EXPECT_EQ(panel(rt).anchorMax.y, 2274.0f / 2340.0f);
}

TEST_F(SafeAreaFitting, FitsOnceAtCreationAndAgainOnlyWithTheNextLoad) {
  engine::Runtime& rt = phone.start("Fitted");
  const engine::RectLayout fitted = panel(rt);
  // No scene is loaded here, so the anchors must stay as they were.
  phone.screen.setSize(2340, 1080);  // the device is turned
  rt.runFor(1.0);
  EXPECT_EQ(panel(rt).anchorMin, fitted.anchorMin);
  EXPECT_EQ(panel(rt).anchorMax, fitted.anchorMax);
  rt.loadScene("Fitted");
  rt.frame(1.0 / 60.0);
  EXPECT_EQ(panel(rt).anchorMin, (engine::Vec2{0, 0}));
  EXPECT_EQ(panel(rt).anchorMax, (engine::Vec2{1, 1}));
}

TEST_F(SafeAreaFitting, NoRectangleOrNoScreenSizeIsLoggedAndLeavesTheLayout) {
  phone.world.scenes.scene("Bare", R"([{"name": "Plain", "components": [{"type": "SafeArea"}]}])");
  engine::Runtime& bare = phone.start("Bare");
  EXPECT_THAT(bare.log().lines(),
              ElementsAre("Plain: SafeArea: the object has no rectangle to fit"));

  // With a size of 0 the fractions cannot be formed. The scene sets no anchors, so the values
  // below are the ones the panel had before.
  phone.screen = host::SimulatedScreen(0, 0, {0, 0, 0, 0});
  engine::Runtime& rt = phone.start("Fitted");
  EXPECT_EQ(panel(rt).anchorMin, (engine::Vec2{0, 0}));
  EXPECT_EQ(panel(rt).anchorMax, (engine::Vec2{1, 1}));
  EXPECT_THAT(rt.log().lines(),
              ElementsAre("Canvas/Panel: SafeArea: the screen reports no size, anchors kept"));
}

}  // namespace
