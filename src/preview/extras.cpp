#include "preview/extras.h"

namespace preview {

ScreenRect adCloseRect(int screenWidth, int screenHeight) {
  // A square in the upper-right corner, below where a status bar or notch would be.
  const float side = 0.11f * static_cast<float>(screenWidth);
  const float margin = 0.04f * static_cast<float>(screenWidth);
  const float top = 0.05f * static_cast<float>(screenHeight);
  return ScreenRect{static_cast<float>(screenWidth) - margin - side, top, side, side};
}

}  // namespace preview
