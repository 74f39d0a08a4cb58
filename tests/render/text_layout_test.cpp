/*
 * Lays short texts out in one font at one size and checks where glyphs land and how large the
 * block gets, through line breaking, line feeds, alignment and malformed input. Where a break must
 * fall at a given letter, the wrap width is first measured by laying the same words out unwrapped,
 * so those tests hold no pixel widths of the font. Glyphs are then picked by index, which works
 * because they come back in text order.
 */
#include "render/text_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "font_file.h"

namespace {

using engine::TextAlign;
using render::TextBlock;
using render::TextStyle;
using testing::ElementsAre;

constexpr int kSize = 40;

class TextLayout : public testing::Test {
 protected:
  // The width of a text laid out on one line, however long.
  int width(const std::string& text) const {
    return render::layOutText(font, text, TextStyle{kSize, 100000, TextAlign::Left}).width;
  }
  TextBlock layOut(const std::string& text, int wrapWidth,
                   TextAlign align = TextAlign::Left) const {
    return render::layOutText(font, text, TextStyle{kSize, wrapWidth, align});
  }
  // The block's lines, top first, as the glyphs' count on each.
  static std::vector<int> lineLengths(const TextBlock& block) {
    // The map sorts by baseline, and baselines grow downwards, so the counts come out top line
    // first. A line without glyphs gets no entry.
    std::map<int, int> byBaseline;
    for (const auto& g : block.glyphs)
      ++byBaseline[g.baseline];
    std::vector<int> lengths;
    for (const auto& [baseline, count] : byBaseline)
      lengths.push_back(count);
    return lengths;
  }

  render::Font font = rendertest::appFont();
  // Must stay below `font`: members are initialised in declaration order, and this one reads the
  // font.
  render::Font::Metrics metrics = font.metrics(kSize);
};

TEST_F(TextLayout, MetricsAreWholePixelsOfTheEm) {
  // The descent is negative below the baseline: with an ascent of 38 and a height of 47 it is -9.
  EXPECT_EQ(metrics.ascent - metrics.descent, metrics.height);
  EXPECT_GE(metrics.lineSkip, metrics.height);
  // DejaVu Sans: an em of 40 pixels is 47 high, 38 of them above the baseline.
  EXPECT_EQ(metrics.height, 47);
  EXPECT_EQ(metrics.ascent, 38);
}

TEST_F(TextLayout, AShortTextIsOneLineAsWideAsItIs) {
  const TextBlock block = layOut("Go", 300);
  EXPECT_THAT(lineLengths(block), ElementsAre(2));
  EXPECT_EQ(block.height, metrics.height);
  EXPECT_EQ(block.glyphs[0].baseline, metrics.ascent);
  EXPECT_EQ(block.glyphs[1].x, font.advance(font.glyphIndex('G'), kSize));
  EXPECT_GT(block.width, block.glyphs[1].x);
  EXPECT_LT(block.width, 300);
}

TEST_F(TextLayout, LinesBreakAfterTheLastSpaceThatFits) {
  // Two spare pixels keep the trailing space on the first line but leave no room for "three".
  const int wrap = width("one two ") + 2;
  const TextBlock block = layOut("one two three", wrap);
  EXPECT_THAT(lineLengths(block), ElementsAre(8, 5));  // "one two " and "three"
  // A wrapped block reports the whole wrap width, while a text that fits on one line reports its
  // own width.
  EXPECT_EQ(block.width, wrap);
  EXPECT_EQ(block.height, metrics.lineSkip * 2);
  EXPECT_EQ(block.glyphs[8].baseline - block.glyphs[0].baseline, metrics.lineSkip);
  EXPECT_EQ(block.glyphs[8].x, 0);
}

TEST_F(TextLayout, AWordWiderThanTheLineBreaksInside) {
  // There is no space to break at, and one spare pixel cannot hold the "e", so the break falls
  // between letters.
  const TextBlock block = layOut("abcdefgh", width("abcd") + 1);
  EXPECT_THAT(lineLengths(block), ElementsAre(4, 4));
}

TEST_F(TextLayout, ALineFeedEndsALineAndIsNotDrawn) {
  const TextBlock block = layOut("a\nb\n\nc", 1000);
  EXPECT_THAT(lineLengths(block), ElementsAre(1, 1, 1));
  // The empty third line is missing from the counts above but still takes its height, which puts
  // "c" three line skips below "a". Line feeds yield no glyph, so "c" is glyph 2.
  EXPECT_EQ(block.glyphs[2].baseline - block.glyphs[0].baseline, 3 * metrics.lineSkip);
}

TEST_F(TextLayout, WrappedLinesFollowTheirAlignmentInTheBlock) {
  const int wrap = width("one two ") + 40;
  for (const TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
    const TextBlock block = layOut("one two three", wrap, align);
    const int second = block.glyphs[8].x;  // "three" starts the second line
    const int slack = wrap - width("three");
    switch (align) {
      case TextAlign::Left:
        EXPECT_EQ(second, 0);
        break;
      case TextAlign::Center:
        // Halving the slack may round either way, hence the tolerance of one pixel.
        EXPECT_NEAR(second, slack / 2, 1);
        break;
      case TextAlign::Right:
        EXPECT_NEAR(second, slack, 1);
        break;
    }
  }
}

TEST_F(TextLayout, BadUtf8AndEmptyTextAreSafe) {
  EXPECT_TRUE(layOut("", 100).glyphs.empty());
  // 0xff can never start a UTF-8 sequence, and 0xc3 starts a two-byte one that the text cuts
  // short. Each still yields one glyph, which makes three with the "a".
  EXPECT_EQ(layOut("a\xff\xc3", 1000).glyphs.size(), 3u);
  EXPECT_EQ(layOut("\xc3\x97", 1000).glyphs.size(), 1u);  // the multiplication sign
}

}  // namespace
