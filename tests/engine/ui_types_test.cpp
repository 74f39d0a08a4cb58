/*
 * Checks colour parsing, channel conversion, approximate comparison and path joining against fixed
 * values.
 */
#include <gtest/gtest.h>

#include "engine/color.h"
#include "engine/paths.h"

namespace {

TEST(HtmlColor, ParsesTheHashFormsAndClearsOnFailure) {
  struct Case {
    const char* text;
    bool ok;
    engine::Color expected;
  };
  // In the short form each digit counts twice: #F80 means FF, 88, 00, so green is 0x88 = 136.
  // Without alpha digits alpha is 1.
  const Case cases[] = {
      {"#FF8000", true, {1.0f, 128 / 255.0f, 0.0f, 1.0f}},
      {"#ff800080", true, {1.0f, 128 / 255.0f, 0.0f, 128 / 255.0f}},
      {"#F80", true, {1.0f, 136 / 255.0f, 0.0f, 1.0f}},
      {"FF8000", false, {0, 0, 0, 0}},
      {"#GG8000", false, {0, 0, 0, 0}},
      {"#FF80001", false, {0, 0, 0, 0}},
      {"", false, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Starts from a colour no case expects, so a failed parse that left it untouched would not
    // match the zeros.
    engine::Color out{0.5f, 0.5f, 0.5f, 0.5f};
    EXPECT_EQ(engine::parseHtmlColor(c.text, out), c.ok) << c.text;
    EXPECT_TRUE(engine::approximatelyEqual(out, c.expected)) << c.text;
  }
}

TEST(Color, EightBitChannelsDivideBy255AndEqualityIsApproximate) {
  const engine::Color c = engine::Color32{255, 51, 0, 128}.toColor();
  EXPECT_FLOAT_EQ(c.g, 51 / 255.0f);
  EXPECT_TRUE(engine::approximatelyEqual(c, {1.0f, 0.2f, 0.0f, 128 / 255.0f}));
  // Green is one 8-bit step off, about 0.0039, so the tolerance must stay below that.
  EXPECT_FALSE(engine::approximatelyEqual(c, {1.0f, 0.2f + 1.0f / 255, 0.0f, 128 / 255.0f}));
}

TEST(JoinPath, JoinsWithOneSeparator) {
  EXPECT_EQ(engine::joinPath("/data", "mod.zip"), "/data/mod.zip");
  EXPECT_EQ(engine::joinPath("/data/", "mod.zip"), "/data/mod.zip");
  EXPECT_EQ(engine::joinPath("", "mod.zip"), "mod.zip");
  // An absolute second path replaces the first.
  EXPECT_EQ(engine::joinPath("/data", "/abs/mod.zip"), "/abs/mod.zip");
}

}  // namespace
