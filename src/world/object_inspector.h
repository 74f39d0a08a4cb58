#pragma once

#include <optional>
#include <string>

#include "engine/runtime.h"
#include "screen/layout.h"

namespace cli {

// What the preview's inspector shows of a point of the screen.
struct Inspection {
  // The point, the object under it and the button a tap there would press; the object as
  // `companion objects` prints it from its scene's file (its elements and components with the
  // fields the file sets); and what it shows now, as `inspect` writes it.
  std::string text;
  // The object's rectangle on the screen, none when there is no object under the point.
  std::optional<screen::ScreenRect> rect;
};

// The inspection of (x, y), in pixels from the top-left corner of a screen of the given size:
// the topmost visible object drawn there (an image, a text or a button). Its scene's file is
// looked up among the scenes the running process has parsed, so that nothing is read from disk.
Inspection inspectPoint(const engine::Runtime& runtime, int screenWidth, int screenHeight, float x,
                        float y);

}  // namespace cli
