/*
 * Draws lists into a 64 x 32 offscreen framebuffer and reads the pixels back to check blending,
 * clipping, pictures, glyphs and the skipping of unchanged frames. The fixture creates a context,
 * binds a framebuffer and only then tells the renderer that a context is ready. A test fills the
 * shared list, finishes it, draws it and looks at single pixels. Colours that come from blending
 * are compared with a small margin for rounding.
 */
#include "render/renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "font_file.h"
#include "render/headless_context.h"

namespace {

using render::DrawList;
using render::PixelRect;
using render::Rgba;
using render::Target;
using render::TextureRef;

// A PNG of two pixels: opaque red, then blue at half alpha.
constexpr std::array<std::uint8_t, 74> kTwoPixels = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
    0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
    0xcf, 0xc0, 0xf0, 0x9f, 0x81, 0xe1, 0x7f, 0x03, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x0b, 0xcb,
    0x2e, 0xb1, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

constexpr int kWidth = 64;
constexpr int kHeight = 32;
constexpr Target kTarget{kWidth, kHeight, true};

render::PictureSet twoPixels() {
  render::PictureSet set;
  EXPECT_TRUE(set.add("two", kTwoPixels));
  return set;
}

// Members are destroyed in reverse order, so the renderer goes before the resources it was built
// with, and the context goes last.
class RendererTest : public testing::Test {
 protected:
  RendererTest() {
    auto made = render::HeadlessContext::create();
    if (!made) throw std::runtime_error(made.error().message);
    context = std::move(made).value();
    framebuffer = std::make_unique<render::OffscreenFramebuffer>(kWidth, kHeight);
    framebuffer->bind();
    renderer.contextReady();
    list.clear(Rgba{0, 0, 0, 255});
  }
  // Runs before any member is destroyed, so the renderer is told while its context still exists.
  ~RendererTest() override { renderer.contextClosing(); }

  // Reads the whole target back on each call, rows from the top. Alpha is reported as 255 whatever
  // was read, so comparisons are of colour only.
  Rgba at(int x, int y) {
    renderer.readPixels(kTarget, pixels);
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kWidth + x) * 4];
    return Rgba{p[0], p[1], p[2], 255};
  }

  std::unique_ptr<render::HeadlessContext> context;
  std::unique_ptr<render::OffscreenFramebuffer> framebuffer;
  render::Resources resources{rendertest::appFont(), twoPixels()};
  render::Renderer renderer{resources};
  DrawList list;
  std::vector<std::uint8_t> pixels;
};

TEST_F(RendererTest, FillsBlendByTheirAlphaInDrawingOrderAndStayInTheirClip) {
  list.clear(Rgba{10, 20, 30, 255});
  list.fill(0, 0, 32, 32, Rgba{200, 0, 0, 255});
  // Covers x 16 to 48: half over the red fill, half over the background.
  list.fill(16, 0, 32, 32, Rgba{0, 0, 200, 128});
  list.setClip(PixelRect{50, 0, 4, 4});
  list.fill(40, 0, 24, 32, Rgba{0, 255, 0, 255});
  list.finish();
  renderer.draw(list, kTarget);

  EXPECT_EQ(at(60, 20), (Rgba{10, 20, 30, 255}));  // the background, outside the clip
  EXPECT_EQ(at(2, 2), (Rgba{200, 0, 0, 255}));
  const Rgba blended = at(20, 20);
  // Alpha 128 of 255 leaves about half of each: 200 * 127 / 255 of the red and 200 * 128 / 255 of
  // the blue, both near 100.
  EXPECT_NEAR(blended.r, 100, 2);
  EXPECT_NEAR(blended.b, 100, 2);
  const Rgba overBackground = at(40, 20);
  // Over the background (10, 20, 30) red falls to about 5, and blue is 15 left of the 30 plus 100
  // of the fill.
  EXPECT_NEAR(overBackground.r, 5, 2);
  EXPECT_NEAR(overBackground.b, 115, 2);
  EXPECT_EQ(at(51, 1), (Rgba{0, 255, 0, 255}));
  // The clip's rows are 0 to 3, so row 5 is outside it.
  EXPECT_NE(at(51, 5), (Rgba{0, 255, 0, 255}));
  // Rows count from the top: the top-left quad is at the top.
  list.clear(Rgba{0, 0, 0, 255});
  // Lies outside the clip set earlier, and shows because clear has dropped that clip too.
  list.fill(0, 0, 4, 4, Rgba{255, 255, 255, 255});
  list.finish();
  renderer.draw(list, kTarget);
  EXPECT_EQ(at(1, 1), (Rgba{255, 255, 255, 255}));
  // A picture turned upside down would have the white fill here, in rows 28 to 31.
  EXPECT_EQ(at(1, kHeight - 2), (Rgba{0, 0, 0, 255}));
}

TEST_F(RendererTest, PicturesAreStretchedAndTintedByTheirColour) {
  const TextureRef two{TextureRef::Kind::Picture, *resources.pictures().find("two")};
  // Each of the two source pixels becomes 32 wide. The pixels read below are near the outer edges,
  // far from the seam at x 32 where the two could mix.
  list.quad(two, 0, 0, 64, 32, 0, 0, 2, 1, Rgba{255, 255, 255, 255});
  list.finish();
  renderer.draw(list, kTarget);
  EXPECT_EQ(at(2, 16), (Rgba{255, 0, 0, 255}));
  const Rgba blue = at(62, 16);  // half alpha over black
  EXPECT_NEAR(blue.b, 128, 2);
  EXPECT_EQ(blue.r, 0);

  list.clear(Rgba{0, 0, 0, 255});
  list.quad(two, 0, 0, 64, 32, 0, 0, 2, 1, Rgba{128, 255, 255, 255});
  list.finish();
  renderer.draw(list, kTarget);
  // The tint multiplies channel by channel: red 255 * 128 / 255 is 128.
  EXPECT_NEAR(at(2, 16).r, 128, 1);
}

TEST_F(RendererTest, GlyphsOfTheAtlasDrawTheirCoverageInTheirColour) {
  render::GlyphAtlas& atlas = resources.atlas();
  // Asking for the glyph bakes it, so it must come before the draw that takes its pixels from the
  // atlas.
  const auto& g = atlas.glyph(resources.font().glyphIndex('H'), 24);
  // Drawn at its own size, one atlas pixel to one of the target, so the counts below can be set
  // against the glyph's width and height.
  list.quad(TextureRef{}, 10, 4, static_cast<float>(g.width), static_cast<float>(g.height),
            static_cast<float>(g.x), static_cast<float>(g.y), static_cast<float>(g.x + g.width),
            static_cast<float>(g.y + g.height), Rgba{0, 255, 0, 255});
  list.finish();
  renderer.draw(list, kTarget);
  // Read once for all the pixels examined below; at() would read the target again for each.
  renderer.readPixels(kTarget, pixels);
  const auto green = [this](int x, int y) {
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kWidth + x) * 4];
    return p[1] > 200 && p[0] == 0 && p[2] == 0;
  };
  int inked = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      inked += green(x, y);
  EXPECT_GT(inked, 2 * g.height);  // two stems at least
  int bar = 0;                     // the bar of the H, across its middle column
  for (int y = 4; y < 4 + g.height; ++y)
    bar += green(10 + g.width / 2, y);
  EXPECT_GE(bar, 1);
  // Had the middle column been filled solid, as by a plain box, it would count the full height.
  EXPECT_LT(bar, g.height / 2);
  EXPECT_FALSE(green(10 + g.width + 2, 4 + g.height / 2));
}

TEST_F(RendererTest, DrawsAFrameOnlyWhenItDiffersFromTheOneShown) {
  list.fill(0, 0, 8, 8, Rgba{255, 0, 0, 255});
  list.finish();
  EXPECT_TRUE(renderer.drawIfChanged(list, kTarget));
  EXPECT_FALSE(renderer.drawIfChanged(list, kTarget));
  EXPECT_EQ(renderer.framesDrawn(), 1u);

  DrawList moved;
  moved.clear(Rgba{0, 0, 0, 255});
  moved.fill(1, 0, 8, 8, Rgba{255, 0, 0, 255});
  moved.finish();
  EXPECT_TRUE(renderer.drawIfChanged(moved, kTarget));
  EXPECT_FALSE(renderer.drawIfChanged(moved, kTarget));
  // The target lost its picture (a new surface, a window uncovered), or changed its size.
  renderer.invalidate();
  EXPECT_TRUE(renderer.drawIfChanged(moved, kTarget));
  // Same list, but the size went from 64 x 32 to 32 x 32, which is reason enough to draw.
  EXPECT_TRUE(renderer.drawIfChanged(moved, Target{32, 32, true}));
  // The first list, the moved one, the one after invalidate and the one for the new size; the two
  // refused calls do not count.
  EXPECT_EQ(renderer.framesDrawn(), 4u);
}

TEST_F(RendererTest, ALostContextIsForgottenAndANewOneDrawsAgain) {
  list.fill(0, 0, 8, 8, Rgba{255, 0, 0, 255});
  list.finish();
  ASSERT_TRUE(renderer.drawIfChanged(list, kTarget));
  // As on a phone whose context went away: nothing is deleted in it, nothing drawn without one.
  renderer.contextLost();
  // The fixture's context still exists; only the renderer has been told that it is gone.
  EXPECT_FALSE(renderer.hasContext());
  list.finish();
  renderer.draw(list, kTarget);
  // The draw without a context did nothing and was not counted.
  EXPECT_EQ(renderer.framesDrawn(), 1u);

  renderer.contextReady();
  list.finish();
  // The list equals the last one shown, yet it is drawn: losing the context also forgot what was
  // on the target.
  EXPECT_TRUE(renderer.drawIfChanged(list, kTarget));
  EXPECT_EQ(at(2, 2), (Rgba{255, 0, 0, 255}));
}

}  // namespace
