/*
 * Checks which button a touch at a screen point reaches. The fixture starts a scene of overlapping
 * images, buttons and texts on a 200 x 400 screen, and its tests ask preview::buttonAt for points
 * in it, comparing the path of the button found, or "none". Later tests change the running objects
 * and ask again, so the answer has to follow the current state, not the scene as loaded. The last
 * test uses a small scene of its own to check the drawing order of roots.
 */
#include "preview/hit_test.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_runtime.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 400;

// Quarters of the screen, counted from the top: the upper-left quarter is (0, 0)-(100, 200).
class HitTest : public testing::Test {
 protected:
  // Anchors count up from the bottom, touches down from the top: Off, with anchors 0.25 to 0.5,
  // takes y 200 to 300. A child's anchors are fractions of its parent, so Icon covers x 100 to 150
  // and y 100 to 200. Later siblings lie over earlier ones, which puts Dialog over Under.
  HitTest() {
    app.scenes.scene("S", R"([{"name": "Cam", "camera": {}},
      {"name": "C", "children": [
        {"name": "Play", "button": {}, "image": {},
         "rect": {"anchorMin": [0, 0.5], "anchorMax": [0.5, 1]},
         "children": [{"name": "Label", "text": {"text": "Play"}}]},
        {"name": "Wide", "text": {"text": "a label over everything"}},
        {"name": "Icons", "button": {},
         "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [1, 1]},
         "children": [{"name": "Icon", "image": {},
                       "rect": {"anchorMin": [0, 0], "anchorMax": [0.5, 0.5]}}]},
        {"name": "Off", "button": {"interactable": false}, "image": {},
         "rect": {"anchorMin": [0, 0.25], "anchorMax": [0.5, 0.5]}},
        {"name": "Hidden", "active": false, "button": {}, "image": {},
         "rect": {"anchorMin": [0, 0], "anchorMax": [0.5, 0.25]}},
        {"name": "Under", "button": {}, "image": {},
         "rect": {"anchorMin": [0.5, 0], "anchorMax": [1, 0.5]}},
        {"name": "Dialog", "image": {},
         "rect": {"anchorMin": [0.5, 0], "anchorMax": [1, 0.25]},
         "children": [{"name": "Yes", "button": {}, "image": {},
                       "rect": {"anchorMin": [0, 0], "anchorMax": [0.5, 1]}}]}]}])");
    app.start("S");
  }
  std::string at(float x, float y) {
    engine::Object* o = preview::buttonAt(*app, x, y, kWidth, kHeight);
    return o ? o->path() : "none";
  }
  testsupport::TestRuntime app;
};

// An image without a button of its own hands the touch to a button above it in the tree, as Icon
// does. Dialog has none above it, so its panel stops the touch. x 200 is already off a screen 200
// wide.
TEST_F(HitTest, TheTopmostImageOrButtonTakesTheTouchForItsButton) {
  const struct {
    float x, y;
    const char* expected;
  } cases[] = {
      {50, 100, "C/Play"},    // under its label and a full-screen text: texts take no touch
      {175, 25, "C/Icons"},   // the button itself, without an image
      {125, 175, "C/Icons"},  // its icon passes the touch to it
      {50, 250, "none"},      // not interactable
      {50, 350, "none"},      // hidden
      {150, 250, "C/Under"},  // uncovered part
      {125, 350, "C/Dialog/Yes"},
      {175, 350, "none"},  // the dialog's panel shields the button under it
      {-1, 10, "none"},    // off the screen
      {200, 10, "none"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(at(c.x, c.y), c.expected) << "at " << c.x << ", " << c.y;
  }
}

TEST_F(HitTest, FollowsChangesAndTheFoundButtonCanBeTapped) {
  app->find("C/Dialog")->setShown(false);
  EXPECT_EQ(at(175, 350), "C/Under");
  app->find("C/Play")->button->interactable = false;
  EXPECT_EQ(at(50, 100), "none");
  app->find("C/Off")->button->interactable = true;
  engine::Object* off = preview::buttonAt(*app, 50, 250, kWidth, kHeight);
  // Must stop the test on null, as the next line dereferences the button.
  ASSERT_NE(off, nullptr);
  EXPECT_TRUE(app->tap(*off));
}

TEST(HitTestOrder, OverlaysKeptAcrossLoadsAreOnTopWhereverTheirRootIs) {
  testsupport::TestRuntime app;
  app.scenes.scene("S", R"([{"name": "Overlay", "image": {},
                             "rect": {"anchorMin": [0, 0.5], "anchorMax": [1, 1]}},
                            {"name": "Page", "button": {}, "image": {}}])");
  app.start("S");
  EXPECT_EQ(preview::buttonAt(*app, 50, 100, kWidth, kHeight), app->find("Page"));
  // Page comes later in the scene and fills the screen, so it covered Overlay until now. Kept
  // across loads, Overlay moves on top and, having no button, blocks the upper half; y 300 lies
  // below it and still reaches Page.
  app->keepAcrossLoads(*app->find("Overlay"));
  EXPECT_EQ(preview::buttonAt(*app, 50, 100, kWidth, kHeight), nullptr);
  EXPECT_EQ(preview::buttonAt(*app, 50, 300, kWidth, kHeight), app->find("Page"));
}

}  // namespace
