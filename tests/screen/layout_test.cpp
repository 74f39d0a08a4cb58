/*
 * Checks the pixel rectangles computed for nested UI objects on a 1080 x 2340 screen against
 * values worked out by hand. Each case is a chain of rectangles: the test starts an empty scene,
 * makes each object the child of the one before and asks for the last one's rectangle. Anchors and
 * offsets count upwards from the parent's lower left corner, while results count downwards from
 * the screen's upper left, so most expected values involve a flip of y.
 */
#include "screen/layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/test_runtime.h"

namespace {

using engine::RectLayout;
using engine::Vec2;
using screen::ScreenRect;

// With the offsets left out, the rectangle's edges lie exactly on its anchors.
RectLayout rect(Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin = {}, Vec2 offsetMax = {},
                Vec2 pivot = {0.5f, 0.5f}) {
  return RectLayout{anchorMin, anchorMax, offsetMin, offsetMax, pivot};
}

struct LayoutCase {
  const char* name;
  // The chain of objects from a root down; nullopt for an object without a UI rectangle.
  std::vector<std::optional<RectLayout>> chain;
  // The rectangle of the chain's last object, as x, y, width and height.
  ScreenRect expected;
};

// The safe area of a 1080 x 2340 screen with 63 px at the bottom and 66 px at the top taken,
// as the safe-area component anchors its panel.
const RectLayout kSafePanel = rect({0.0f, 63.0f / 2340.0f}, {1.0f, 2274.0f / 2340.0f});

// In the stretched case the left edge is 10 and the right 1080 - 30 = 1050, so the width is 1040;
// the top is 40 below the screen's and the bottom 20 above its end, so the height is 2340 - 60 =
// 2280. In the three-level case the panel ends at 66 + 2211 = 2277, so a band 100 high at its foot
// starts at 2177.
const LayoutCase kCases[] = {
    {"RootWithoutRectFillsTheScreen", {std::nullopt}, {0, 0, 1080, 2340}},
    {"StretchedWithOffsetsInsetsEachEdge",
     {rect({0, 0}, {1, 1}, {10, 20}, {-30, -40})},
     {10, 40, 1040, 2280}},
    {"PointAnchorsCentreAFixedSize",
     {rect({0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -50}, {100, 50})},
     {440, 1120, 200, 100}},
    {"PivotMovesNothingWhenOffsetsFixTheCorners",
     {rect({0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -50}, {100, 50}, {0, 0})},
     {440, 1120, 200, 100}},
    {"AnchorsCountFromTheLowerLeftCorner", {rect({0, 0}, {0.5f, 0.25f})}, {0, 1755, 540, 585}},
    {"TopBandHangsFromTheUpperEdge", {rect({0, 1}, {1, 1}, {0, -200}, {0, 0})}, {0, 0, 1080, 200}},
    {"SafeAreaPanelShowsItsInsets", {kSafePanel}, {0, 66, 1080, 2211}},
    {"NestedBandLaysOutInTheSafePanel",
     {kSafePanel, rect({0, 1}, {1, 1}, {0, -200}, {0, 0})},
     {0, 66, 1080, 200}},
    {"NestedWithoutRectFillsItsParent",
     {kSafePanel, std::nullopt, rect({0.25f, 0}, {0.75f, 0}, {0, 0}, {0, 100})},
     {270, 2177, 540, 100}},
    {"ChildOfPointRectTakesFractionsOfIt",
     {rect({0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -50}, {100, 50}), rect({0.5f, 0}, {1, 1})},
     {540, 1120, 100, 100}},
    {"CrossedOffsetsGiveANegativeSize",
     {rect({0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {-10, -10})},
     {550, 1180, -20, -20}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `LayoutCase`; failures then show the case's name instead of its bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) {
  *out << c.name;
}

class Layout : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, ObjectRectOnAPhoneScreen) {
  testsupport::TestRuntime app;
  app.scenes.scene("S", "[]");
  app.start("S");
  // A null parent makes the first object a root.
  engine::Object* parent = nullptr;
  for (const auto& r : GetParam().chain) {
    engine::Object& o = app->createObject("O", parent);
    o.rect = r;
    parent = &o;
  }
  // `parent` is now the last object made, so each chain needs at least one entry.
  const ScreenRect got = screen::screenRectOf(*parent, 1080, 2340);
  const ScreenRect& want = GetParam().expected;
  EXPECT_NEAR(got.x, want.x, 0.01f);
  EXPECT_NEAR(got.y, want.y, 0.01f);
  EXPECT_NEAR(got.width, want.width, 0.01f);
  EXPECT_NEAR(got.height, want.height, 0.01f);
}

// The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, Layout, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenRectContains, IncludesTheTopLeftEdgesOnlyAndNothingWhenEmpty) {
  const ScreenRect r{10, 20, 30, 40};
  EXPECT_TRUE(r.contains(10, 20));
  EXPECT_TRUE(r.contains(39.9f, 59.9f));
  EXPECT_FALSE(r.contains(40, 30));
  EXPECT_FALSE(r.contains(20, 60));
  // The point lies between the crossed corners, x 530 to 550 and y 1160 to 1180, yet a negative
  // size contains nothing.
  EXPECT_FALSE((ScreenRect{550, 1180, -20, -20}).contains(545, 1175));
}

}  // namespace
