/*
 * Records fills and textured quads into a DrawList and checks what finish makes of them; no
 * graphics context is needed, as only the resulting data is read. A test calls clear for the
 * background, adds quads under the current clip in drawing order, then calls finish before it
 * looks at commands, vertices or the quad count. Quads share a command where texture, clip and
 * blending allow, and those that cannot be seen are dropped. The last test checks the clip
 * arithmetic by itself.
 */
#include "render/draw_list.h"

#include <gtest/gtest.h>

namespace {

using render::DrawList;
using render::PixelRect;
using render::Rgba;
using render::TextureRef;

constexpr TextureRef kPicture{TextureRef::Kind::Picture, 3};

TEST(DrawList, QuadsOfOneTextureAndClipShareACommandInDrawingOrder) {
  DrawList list;
  list.clear(Rgba{1, 2, 3, 255});
  list.fill(0, 0, 200, 200, Rgba{255, 0, 0, 255});
  list.fill(5, 5, 10, 10, Rgba{0, 255, 0, 128});
  list.quad(kPicture, 0, 0, 4, 4, 0, 0, 8, 8, Rgba{255, 255, 255, 255});
  list.setClip(PixelRect{1, 1, 2, 2});
  list.quad(kPicture, 0, 0, 4, 4, 0, 0, 8, 8, Rgba{255, 255, 255, 255});
  list.setClip(std::nullopt);
  list.fill(0, 0, 1, 1, Rgba{0, 0, 0, 255});
  list.finish();

  // A large opaque fill, a blended one, the picture without and with the clip, a small fill.
  ASSERT_EQ(list.commands().size(), 5u);
  EXPECT_TRUE(list.commands()[0].opaque);
  EXPECT_FALSE(list.commands()[1].opaque);
  EXPECT_EQ(list.commands()[2].texture, kPicture);
  EXPECT_FALSE(list.commands()[2].clip);
  EXPECT_EQ(list.commands()[3].clip, (PixelRect{1, 1, 2, 2}));
  // Each of the four commands before it holds one quad, so this one starts at quad 4, counted from
  // zero.
  EXPECT_EQ(list.commands()[4].firstQuad, 4u);
  EXPECT_EQ(list.quadCount(), 5u);
  EXPECT_EQ(list.background(), (Rgba{1, 2, 3, 255}));
  // A quad's corners go clockwise from its top-left one, with the texture's corners.
  EXPECT_EQ(list.vertices()[10].x, 4.0f);
  // Four vertices a quad: vertex 10 is corner 2 of quad 2, the picture's bottom-right one, at x 4
  // with the texture's row 8.
  EXPECT_EQ(list.vertices()[10].v, 8.0f);
}

// Zero width, negative height, zero alpha and an empty clip each drop a fill on their own.
TEST(DrawList, WhatCannotShowIsLeftOut) {
  DrawList list;
  list.clear(Rgba{});
  list.fill(0, 0, 0, 10, Rgba{255, 0, 0, 255});
  list.fill(0, 0, 10, -1, Rgba{255, 0, 0, 255});
  list.fill(0, 0, 10, 10, Rgba{255, 0, 0, 0});
  // Zero wide, so even the opaque fill after it has nowhere to show.
  list.setClip(PixelRect{5, 5, 0, 3});
  list.fill(0, 0, 10, 10, Rgba{255, 0, 0, 255});
  list.finish();
  EXPECT_EQ(list.quadCount(), 0u);
  EXPECT_TRUE(list.commands().empty());
}

TEST(DrawList, ListsOfTheSameQuadsAreEqualAndAnyChangeTellsThemApart) {
  const auto make = [](Rgba color, float x) {
    DrawList list;
    list.clear(Rgba{});
    list.fill(x, 0, 10, 10, color);
    list.finish();
    return list;
  };
  EXPECT_EQ(make(Rgba{1, 2, 3, 255}, 0), make(Rgba{1, 2, 3, 255}, 0));
  EXPECT_FALSE(make(Rgba{1, 2, 3, 255}, 0) == make(Rgba{1, 2, 4, 255}, 0));
  EXPECT_FALSE(make(Rgba{1, 2, 3, 255}, 0) == make(Rgba{1, 2, 3, 255}, 1));
  // Clearing a finished list drops its quads and commands as well, so it equals one never used.
  DrawList cleared = make(Rgba{1, 2, 3, 255}, 0);
  cleared.clear(Rgba{});
  EXPECT_EQ(cleared, DrawList{});
}

TEST(DrawList, QuadsThatALaterOpaqueQuadCoversAreNotDrawn) {
  DrawList list;
  list.clear(Rgba{});
  list.fill(0, 0, 400, 400, Rgba{1, 1, 1, 255});  // covered by the clipped fill
  list.fill(10, 10, 10, 10, Rgba{2, 2, 2, 128});  // covered by the clipped fill
  list.fill(0, 0, 400, 400, Rgba{3, 3, 3, 200});  // covered by the clipped fill
  list.setClip(PixelRect{0, 0, 400, 400});
  // Spans -200 to 600 both ways; cut to the clip it covers exactly 0 to 400, enough to hide the
  // three fills before it.
  list.fill(-200, -200, 800, 800, Rgba{4, 4, 4, 255});  // shows only its clip
  list.setClip(std::nullopt);
  list.quad(kPicture, 0, 0, 200, 200, 0, 0, 1, 1, Rgba{255, 255, 255, 255});  // not opaque
  list.fill(360, 360, 80, 80, Rgba{5, 5, 5, 255});  // sticks out; small: blended with the rest
  list.quad(kPicture, 0, 0, 150, 150, 0, 0, 1, 1, Rgba{255, 255, 255, 255}, true);  // opaque
  list.quad(kPicture, 20, 20, 40, 40, 0, 0, 1, 1, Rgba{255, 255, 255, 254}, true);  // not quite
  list.finish();
  // Eight quads were added and the three covered ones dropped.
  ASSERT_EQ(list.quadCount(), 5u);
  ASSERT_EQ(list.commands().size(), 5u);
  EXPECT_EQ(list.vertices()[0].color, (Rgba{4, 4, 4, 255}));
  EXPECT_TRUE(list.commands()[0].opaque);
  EXPECT_TRUE(list.commands()[0].plain);
  EXPECT_EQ(list.commands()[1].texture, kPicture);
  EXPECT_FALSE(list.commands()[1].opaque);
  EXPECT_TRUE(list.commands()[2].plain);
  // Alpha 255 alone does not make a command opaque: this 80 x 80 fill is blended, while the 150 x
  // 150 picture after it is not.
  EXPECT_FALSE(list.commands()[2].opaque);
  EXPECT_TRUE(list.commands()[3].opaque);
  EXPECT_FALSE(list.commands()[3].plain);
  EXPECT_FALSE(list.commands()[4].opaque);
}

TEST(DrawList, AFillOverTheWholeTargetBecomesItsClearColour) {
  DrawList list;
  list.clear(Rgba{9, 9, 9, 255});
  list.fill(10, 10, 10, 10, Rgba{1, 1, 1, 255});
  list.fill(0, 0, 100, 50, Rgba{2, 2, 2, 255});
  list.fill(10, 10, 10, 10, Rgba{3, 3, 3, 255});
  // Given the target's size, finish finds that the 100 x 50 fill covers all of it: its colour
  // replaces the background, the fill under it goes, and just the later one stays a quad.
  list.finish(100, 50);
  EXPECT_EQ(list.background(), (Rgba{2, 2, 2, 255}));
  ASSERT_EQ(list.quadCount(), 1u);
  EXPECT_EQ(list.vertices()[0].color, (Rgba{3, 3, 3, 255}));
}

TEST(PixelRect, IntersectionIsWhatBothCover) {
  // Across, 0 to 10 meets 5 to 15 in 5 to 10, so 5 wide; down, 2 to 5 lies wholly inside, so 3
  // high.
  EXPECT_EQ(render::intersect(PixelRect{0, 0, 10, 10}, PixelRect{5, 2, 10, 3}),
            (PixelRect{5, 2, 5, 3}));
  // Rectangles that only touch, here at x 10, share no pixel.
  EXPECT_TRUE(render::intersect(PixelRect{0, 0, 10, 10}, PixelRect{10, 0, 5, 5}).empty());
}

}  // namespace
