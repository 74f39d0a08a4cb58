/*
 * Bakes glyphs of the app's font into an atlas and checks the pixels, the placement and the
 * version number. The version rises when a glyph is baked and stays put when a request adds
 * nothing, so it tells whether the pixels changed. Every test starts with a fresh atlas, since the
 * fixture builds one each time.
 */
#include "render/glyph_atlas.h"

#include <gtest/gtest.h>

#include "font_file.h"

namespace {

class GlyphAtlasTest : public testing::Test {
 protected:
  render::Font font = rendertest::appFont();
  // Built from the font, so it has to be declared after it.
  render::GlyphAtlas atlas{font};
};

TEST_F(GlyphAtlasTest, AGlyphIsBakedOnceAndDrawsItsCoverage) {
  const int a = font.glyphIndex('A');
  const std::uint64_t before = atlas.version();
  const render::GlyphAtlas::Glyph first = atlas.glyph(a, 40);
  EXPECT_GT(atlas.version(), before);
  const std::uint64_t baked = atlas.version();
  const render::GlyphAtlas::Glyph again = atlas.glyph(a, 40);
  EXPECT_EQ(atlas.version(), baked);
  EXPECT_EQ(again.x, first.x);
  EXPECT_EQ(again.y, first.y);
  // An upper-case A of a 40-pixel em: about 29 pixels high, standing on the baseline.
  EXPECT_NEAR(first.height, 29, 2);
  // The top is measured from the baseline with y downwards: about -29 here, which the height
  // brings back to 0.
  EXPECT_NEAR(first.top + first.height, 0, 1);
  int covered = 0;
  for (int y = first.y; y < first.y + first.height; ++y)
    for (int x = first.x; x < first.x + first.width; ++x)
      covered += atlas.pixels()[static_cast<std::size_t>(y) * atlas.width() + x] > 128;
  EXPECT_GT(covered, first.width * first.height / 5);
  // Another size is another glyph.
  EXPECT_GT(atlas.glyph(a, 80).height, first.height);
}

TEST_F(GlyphAtlasTest, TheCornerIsCoveredForFillsAndASpaceTakesNoRoom) {
  EXPECT_EQ(atlas.pixels()[0], 255);
  // Index width + 1 is the pixel at (1, 1), diagonally next to the corner.
  EXPECT_EQ(atlas.pixels()[static_cast<std::size_t>(render::GlyphAtlas::kWidth) + 1], 255);
  const std::uint64_t before = atlas.version();
  EXPECT_EQ(atlas.glyph(font.glyphIndex(' '), 40).width, 0);
  EXPECT_EQ(atlas.version(), before);
}

TEST_F(GlyphAtlasTest, GrowsWhenFullKeepingWhatItHolds) {
  const render::GlyphAtlas::Glyph a = atlas.glyph(font.glyphIndex('A'), 30);
  const std::uint8_t sample =
      atlas.pixels()[static_cast<std::size_t>(a.y + a.height / 2) * atlas.width() + a.x +
                     a.width / 2];
  // Bakes ever larger alphabets until the atlas grows; the limit of 400 ends the loop if it never
  // does.
  for (int size = 100; atlas.height() == render::GlyphAtlas::kFirstHeight && size < 400;
       size += 10) {
    for (char c = 'A'; c <= 'Z'; ++c)
      atlas.glyph(font.glyphIndex(static_cast<std::uint32_t>(c)), size);
  }
  EXPECT_GT(atlas.height(), render::GlyphAtlas::kFirstHeight);
  EXPECT_EQ(atlas.pixels().size(), static_cast<std::size_t>(atlas.width()) * atlas.height());
  // The position handed out before the growth must still find the same pixel, or quads made from
  // it would show something else.
  EXPECT_EQ(atlas.pixels()[static_cast<std::size_t>(a.y + a.height / 2) * atlas.width() + a.x +
                           a.width / 2],
            sample);
}

}  // namespace
