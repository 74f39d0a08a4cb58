/*
 * Works out how a screen's picture must be scaled and padded to meet the store's limits, then
 * builds that picture. storeFit() does the arithmetic on sizes alone, and fitForStore() follows
 * its result pixel by pixel. describeFit() puts the same result into words, and storeTakes() tests
 * a finished size against the limits.
 */
#include "preview/store_fit.h"

#include <algorithm>
#include <cmath>

namespace preview {

namespace {

// The margin's colour: the preview window's phone frame.
constexpr std::uint8_t kMargin[3] = {18, 18, 20};

int atLeastOne(double v) {
  return std::max(1, static_cast<int>(std::lround(v)));
}

std::string size(int w, int h) {
  return std::to_string(w) + " x " + std::to_string(h);
}

}  // namespace

StoreFit storeFit(int screenWidth, int screenHeight) {
  // A 1080 x 2340 screen counts as having a short side of 1170, so it keeps scale 1 and gets a
  // width of 1170 with the picture at x = 45.
  const int longSide = std::max(screenWidth, screenHeight);
  // The short side the margin gives a screen longer than the ratio allows.
  const double shortSide = std::max<double>(std::min(screenWidth, screenHeight),
                                            std::ceil(longSide / kStoreLongestRatio));
  double scale = 1.0;
  if (longSide > kStoreLongestSide) scale = static_cast<double>(kStoreLongestSide) / longSide;
  // Replaces the scale above without conflict: the short side is at least half the long one, so a
  // screen shrunk to 3840 keeps at least 1920. A 240 x 320 screen is enlarged by 4/3 to 320 x 427.
  if (shortSide * scale < kStoreShortestSide) scale = kStoreShortestSide / shortSide;
  StoreFit fit;
  fit.screenWidth = atLeastOne(screenWidth * scale);
  fit.screenHeight = atLeastOne(screenHeight * scale);
  // Rounded up, so that the long side never exceeds twice the padded one: 2341 needs 1171.
  const auto marginFor = [](int side, int other) {
    return std::max(
        {side, static_cast<int>(std::ceil(other / kStoreLongestRatio)), kStoreShortestSide});
  };
  fit.width = marginFor(fit.screenWidth, fit.screenHeight);
  fit.height = marginFor(fit.screenHeight, fit.screenWidth);
  fit.x = (fit.width - fit.screenWidth) / 2;
  fit.y = (fit.height - fit.screenHeight) / 2;
  return fit;
}

bool storeTakes(int width, int height) {
  const int shortSide = std::min(width, height);
  const int longSide = std::max(width, height);
  return shortSide >= kStoreShortestSide && longSide <= kStoreLongestSide &&
         longSide <= kStoreLongestRatio * shortSide;
}

std::string describeFit(int screenWidth, int screenHeight, const StoreFit& fit) {
  std::string text = size(screenWidth, screenHeight);
  if (!fit.sameSize(screenWidth, screenHeight))
    text += " scaled to " + size(fit.screenWidth, fit.screenHeight);
  if (fit.padded()) text += " padded to " + size(fit.width, fit.height);
  return text;
}

void fitForStore(const Pixels& screen, const StoreFit& fit, Pixels& out) {
  out.width = fit.width;
  out.height = fit.height;
  // `out` must not be the screen's own picture, since it is resized and overwritten before the
  // screen is read.
  out.rgba.resize(static_cast<std::size_t>(fit.width) * fit.height * 4);
  for (std::size_t i = 0; i < out.rgba.size(); i += 4) {
    out.rgba[i] = kMargin[0];
    out.rgba[i + 1] = kMargin[1];
    out.rgba[i + 2] = kMargin[2];
    out.rgba[i + 3] = 255;
  }
  // The screen's pixels that output pixel k of n covers, of `side` in all: [first, last).
  const auto span = [](int k, int n, int side) {
    const int first = static_cast<int>(static_cast<long long>(k) * side / n);
    const int last = static_cast<int>(static_cast<long long>(k + 1) * side / n);
    // At least one pixel, even when scaling up: 2 pixels spread over 3 give [0,1), [0,1) and
    // [1,2). Scaling 3 down to 2 gives [0,1) and [1,3), with no pixel skipped or counted twice.
    return std::pair{first, std::max(first + 1, last)};
  };
  for (int oy = 0; oy < fit.screenHeight; ++oy) {
    const auto [y0, y1] = span(oy, fit.screenHeight, screen.height);
    for (int ox = 0; ox < fit.screenWidth; ++ox) {
      const auto [x0, x1] = span(ox, fit.screenWidth, screen.width);
      unsigned sum[3] = {0, 0, 0};
      for (int y = y0; y < y1; ++y) {
        const std::uint8_t* p = &screen.rgba[(static_cast<std::size_t>(y) * screen.width + x0) * 4];
        for (int x = x0; x < x1; ++x, p += 4) {
          sum[0] += p[0];
          sum[1] += p[1];
          sum[2] += p[2];
        }
      }
      const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
      std::uint8_t* o =
          &out.rgba[(static_cast<std::size_t>(fit.y + oy) * fit.width + fit.x + ox) * 4];
      // Adding half the count rounds to the nearest value: a sum of 5 over 2 pixels gives 3. Alpha
      // keeps the 255 from the margin fill.
      for (int c = 0; c < 3; ++c)
        o[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
    }
  }
}

}  // namespace preview
