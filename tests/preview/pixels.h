#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>

#include "screen/layout.h"

namespace previewtest {

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
  bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A pixel of a picture of RGBA rows from the top (the renderer's, or a decoded file's).
template <class Picture>
Rgb pixelAt(const Picture& p, int x, int y) {
  const std::uint8_t* at = p.rgba.data() + (static_cast<std::size_t>(y) * p.width + x) * 4;
  return Rgb{at[0], at[1], at[2]};
}

// The smallest rectangle holding every pixel of `area` that is not `background`; zero size when
// there is none.
struct Ink {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  int count = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

template <class Picture>
Ink inkIn(const Picture& s, const screen::ScreenRect& area, Rgb background) {
  Ink ink{static_cast<int>(area.x + area.width), static_cast<int>(area.y + area.height), 0, 0, 0};
  for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y) {
    for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); ++x) {
      if (pixelAt(s, x, y) == background) continue;
      ++ink.count;
      ink.left = std::min(ink.left, x);
      ink.top = std::min(ink.top, y);
      ink.right = std::max(ink.right, x + 1);
      ink.bottom = std::max(ink.bottom, y + 1);
    }
  }
  if (ink.count == 0) ink = Ink{};
  return ink;
}

}  // namespace previewtest
