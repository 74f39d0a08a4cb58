#pragma once

#include <string>

#include "preview/pixel_rows.h"

namespace preview {

// What an app store takes of a screenshot, as Google Play's listing does: a JPEG or a 24-bit PNG
// (no alpha), each side from 320 to 3840 pixels, the long side at most twice the short one.
inline constexpr int kStoreShortestSide = 320;
inline constexpr int kStoreLongestSide = 3840;
inline constexpr double kStoreLongestRatio = 2.0;

// How a screen's picture becomes a screenshot the store takes: scaled when a side falls outside
// the store's sizes, and centred on a plain margin (a phone's bezel) when the screen is longer
// than twice its width, as tall phones are.
struct StoreFit {
  int width = 0;  // the screenshot's
  int height = 0;
  int screenWidth = 0;  // the screen's picture in it, scaled
  int screenHeight = 0;
  int x = 0;  // where the screen's picture sits
  int y = 0;

  bool padded() const { return width != screenWidth || height != screenHeight; }
  bool sameSize(int w, int h) const { return w == screenWidth && h == screenHeight; }
};

StoreFit storeFit(int screenWidth, int screenHeight);
// Whether the store takes a screenshot of that size.
bool storeTakes(int width, int height);

// "1080 x 2340 padded to 1170 x 2340" for a screen of that size: what the fit does to it.
std::string describeFit(int screenWidth, int screenHeight, const StoreFit& fit);

// The screen's picture as the fit places it: each pixel the mean of the screen's pixels it
// covers (or the one it lies in, when scaled up), on the margin's colour, opaque.
void fitForStore(const Pixels& screen, const StoreFit& fit, Pixels& out);

}  // namespace preview
