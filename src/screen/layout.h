#pragma once

#include "engine/object.h"
#include "engine/ui.h"

namespace screen {

// A rectangle on the screen in pixels, measured from the screen's top-left corner with y going
// down, as a finger and a window count them (the platform's safe area counts up from the
// lower-left corner instead).
struct ScreenRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  bool contains(float px, float py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
  bool operator==(const ScreenRect&) const = default;
};

// The rectangle a UI rectangle covers inside its parent's. Anchors are fractions of the parent
// from its lower-left corner and the offsets move the lower-left and upper-right corners from
// their anchors, so the corners are fixed by anchors and offsets alone; the pivot is the point a
// scale or rotation would turn around, and with neither it moves nothing. A rectangle whose
// offsets cross its anchors comes out with a negative size, and covers nothing.
ScreenRect layoutIn(const engine::RectLayout& rect, const ScreenRect& parent);

// The object's rectangle on a screen of the given size: roots lay out in the screen, every other
// object in its parent's rectangle, and an object without a UI rectangle fills its parent.
ScreenRect screenRectOf(const engine::Object& object, int screenWidth, int screenHeight);

}  // namespace screen
