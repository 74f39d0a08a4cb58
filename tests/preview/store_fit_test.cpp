/*
 * Checks how a screen's picture becomes a shot of a size the store takes. storeFit plans the
 * shot's size and the screen's place in it from width and height alone, and fitForStore then
 * scales and pads the pixels by that plan. The plan is tested over a table of sizes, the pixels
 * with one plan made by hand and one from storeFit.
 */
#include "preview/store_fit.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
  int width, height;  // the screen's
  int shotWidth, shotHeight;
  int screenWidth, screenHeight;  // its picture in the shot
  const char* described;
};

TEST(StoreFit, EveryScreenBecomesAShotTheStoreTakes) {
  const FitCase cases[] = {
      // Within the store's sizes and ratio: as they are.
      {720, 1280, 720, 1280, 720, 1280, "720 x 1280"},
      {1600, 2560, 1600, 2560, 1600, 2560, "1600 x 2560"},
      // Longer than twice the width: a margin at the sides.
      {1080, 2340, 1170, 2340, 1080, 2340, "1080 x 2340 padded to 1170 x 2340"},
      {1440, 3200, 1600, 3200, 1440, 3200, "1440 x 3200 padded to 1600 x 3200"},
      {100, 1000, 500, 1000, 100, 1000, "100 x 1000 padded to 500 x 1000"},
      // Too large, too small: scaled, and then padded if need be.
      {4000, 6000, 2560, 3840, 2560, 3840, "4000 x 6000 scaled to 2560 x 3840"},
      {3000, 8000, 1920, 3840, 1440, 3840,
       "3000 x 8000 scaled to 1440 x 3840 padded to 1920 x 3840"},
      {200, 300, 320, 480, 320, 480, "200 x 300 scaled to 320 x 480"},
      {2560, 1600, 2560, 1600, 2560, 1600, "2560 x 1600"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const preview::StoreFit fit = preview::storeFit(c.width, c.height);
    EXPECT_EQ(fit.width, c.shotWidth);
    EXPECT_EQ(fit.height, c.shotHeight);
    EXPECT_EQ(fit.screenWidth, c.screenWidth);
    EXPECT_EQ(fit.screenHeight, c.screenHeight);
    // The margins on both sides are equal: 1080 in 1170 leaves 90, so x is 45.
    EXPECT_EQ(fit.x, (fit.width - fit.screenWidth) / 2);
    EXPECT_EQ(fit.y, (fit.height - fit.screenHeight) / 2);
    EXPECT_TRUE(preview::storeTakes(fit.width, fit.height));
    EXPECT_EQ(preview::describeFit(c.width, c.height, fit), c.described);
  }
  // Each size breaks one limit alone: 2340 is more than twice 1080, 319 is below the smallest side
  // of 320, and 3841 is above the largest of 3840.
  EXPECT_FALSE(preview::storeTakes(1080, 2340));
  EXPECT_FALSE(preview::storeTakes(319, 600));
  EXPECT_FALSE(preview::storeTakes(3000, 3841));
}

preview::Pixels plain(int width, int height, std::uint8_t red) {
  preview::Pixels p{width, height, {}};
  for (int i = 0; i < width * height; ++i)
    p.rgba.insert(p.rgba.end(), {red, 0, 0, 255});
  return p;
}

std::uint8_t redAt(const preview::Pixels& p, int x, int y) {
  return p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
}

TEST(StoreFit, ScalesByTheMeanOfThePixelsCoveredAndCentresOnTheMargin) {
  // Four columns of 0, 100, 200, 40 red, halved: the means of each pair, between two margins.
  preview::Pixels screen = plain(4, 2, 0);
  const std::uint8_t columns[4] = {0, 100, 200, 40};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x)
      screen.rgba[(y * 4 + x) * 4] = columns[x];
  }
  // Halves 4 x 2 to 2 x 1 and leaves one column of margin on each side.
  preview::StoreFit fit;
  fit.width = 4;
  fit.height = 1;
  fit.screenWidth = 2;
  fit.screenHeight = 1;
  fit.x = 1;
  preview::Pixels out;
  preview::fitForStore(screen, fit, out);
  ASSERT_EQ(out.width, 4);
  ASSERT_EQ(out.height, 1);
  EXPECT_EQ(redAt(out, 0, 0), 18);  // the margin
  // The mean of 0 and 100, and after it that of 200 and 40; picking single columns would give
  // other values.
  EXPECT_EQ(redAt(out, 1, 0), 50);
  EXPECT_EQ(redAt(out, 2, 0), 120);
  EXPECT_EQ(redAt(out, 3, 0), 18);

  // A tall phone's screen, whole, between margins.
  const preview::Pixels tall = plain(1080, 2340, 200);
  // Here out still holds the small shot and has to take the new size. The margin is 45 columns
  // wide, so the screen fills columns 45 to 1124 of the 1170.
  preview::fitForStore(tall, preview::storeFit(1080, 2340), out);
  EXPECT_EQ(out.width, 1170);
  EXPECT_EQ(redAt(out, 44, 1000), 18);
  EXPECT_EQ(redAt(out, 45, 0), 200);
  EXPECT_EQ(redAt(out, 1124, 2339), 200);
  EXPECT_EQ(redAt(out, 1125, 1000), 18);
}

}  // namespace
