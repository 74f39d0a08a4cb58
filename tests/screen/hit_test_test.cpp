/*
 * Checks which object takes a touch at a screen point and which button the touch counts for. The
 * fixture starts one scene of overlapping images, buttons and texts, and a table of points probes
 * it. A separate test builds its own scene to show how keeping an object across loads changes the
 * stacking. Objects are compared by path, so a failure names the object that was hit.
 */
#include "screen/hit_test.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_runtime.h"

namespace {

// On this screen half the width is 100 and half the height 200, so the anchors below turn into
// round pixel numbers.
constexpr int kWidth = 200;
constexpr int kHeight = 400;

// A miss becomes the word "none", so the table can state hits and misses alike as strings.
std::string pathOf(const engine::Object* o) {
  return o ? o->path() : "none";
}

// Quarters of the screen, counted from the top: the upper-left quarter is (0, 0)-(100, 200).
class HitTest : public testing::Test {
 protected:
  // Anchors count from the lower left but touches from the top: "Play", anchored from 0.5 to 1 in
  // height, covers y 0 to 200. Later siblings lie over earlier ones, so the order of this list
  // matters: "Dialog" follows "Under" and covers its lower half, y 300 to 400. "Icon" takes
  // fractions of "Icons", not of the screen, and so covers x 100 to 150 and y 100 to 200.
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
  testsupport::TestRuntime app;
};

TEST_F(HitTest, TheTopmostImageOrButtonTakesTheTouchForItsButton) {
  // `object` is what the touch lands on; `button` is that object itself or an ancestor of it that
  // has a button. The dialog's panel has neither, so its hit carries no button.
  const struct {
    float x, y;
    const char* object;
    const char* button;
  } cases[] = {
      // under its label and a full-screen text: texts take no touch
      {50, 100, "C/Play", "C/Play"},
      {175, 25, "C/Icons", "C/Icons"},        // the button itself, without an image
      {125, 175, "C/Icons/Icon", "C/Icons"},  // its icon passes the touch to it
      {50, 250, "C/Off", "C/Off"},            // reached, though it is not interactable
      {50, 350, "none", "none"},              // hidden
      {150, 250, "C/Under", "C/Under"},       // uncovered part
      {125, 350, "C/Dialog/Yes", "C/Dialog/Yes"},
      {175, 350, "C/Dialog", "none"},  // the dialog's panel shields the button under it
      {-1, 10, "none", "none"},        // off the screen
      {200, 10, "none", "none"},
  };
  for (const auto& c : cases) {
    const screen::Hit hit = screen::hitAt(*app, c.x, c.y, kWidth, kHeight);
    EXPECT_EQ(pathOf(hit.object), c.object) << "at " << c.x << ", " << c.y;
    EXPECT_EQ(pathOf(hit.button), c.button) << "at " << c.x << ", " << c.y;
  }
}

// "Page" is the later root and has no rectangle, so it fills the screen and at first covers
// "Overlay". Once kept, "Overlay" comes out on top.
TEST(HitTestOrder, OverlaysKeptAcrossLoadsAreOnTopWhereverTheirRootIs) {
  testsupport::TestRuntime app;
  app.scenes.scene("S", R"([{"name": "Overlay", "image": {},
                             "rect": {"anchorMin": [0, 0.5], "anchorMax": [1, 1]}},
                            {"name": "Page", "button": {}, "image": {}}])");
  app.start("S");
  EXPECT_EQ(screen::hitAt(*app, 50, 100, kWidth, kHeight).button, app->find("Page"));
  app->keepAcrossLoads(*app->find("Overlay"));
  EXPECT_EQ(screen::hitAt(*app, 50, 100, kWidth, kHeight).object, app->find("Overlay"));
  // The overlay has an image but no button, so it swallows the touch instead of letting it through
  // to "Page".
  EXPECT_EQ(screen::hitAt(*app, 50, 100, kWidth, kHeight).button, nullptr);
  // The overlay reaches down only to y 200, so a touch at 300 still gets to the page.
  EXPECT_EQ(screen::hitAt(*app, 50, 300, kWidth, kHeight).button, app->find("Page"));
}

}  // namespace
