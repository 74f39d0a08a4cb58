#pragma once

namespace platform {

struct ScreenRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

// Screen metrics in pixels; the safe area is measured from the screen's lower-left corner.
class Screen {
 public:
  virtual ~Screen() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual ScreenRect safeArea() const = 0;
};

}  // namespace platform
