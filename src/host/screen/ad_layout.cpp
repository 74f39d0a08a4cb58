#include "host/screen/ad_layout.h"

#include <algorithm>

namespace host {

screen::ScreenRect adCloseRect(int screenWidth, int screenHeight) {
  // A square in the upper-right corner, below where a status bar or notch would be.
  // Sized by the shorter side, so that it stays a corner control with the phone held either way.
  const float shortSide = static_cast<float>(std::min(screenWidth, screenHeight));
  const float side = 0.11f * shortSide;
  const float margin = 0.04f * shortSide;
  const float top = 0.05f * static_cast<float>(screenHeight);
  return screen::ScreenRect{static_cast<float>(screenWidth) - margin - side, top, side, side};
}

}  // namespace host
