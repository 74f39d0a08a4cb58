#pragma once

#include "engine/runtime.h"

namespace screen {

// What a finger at (x, y) lands on, in screen pixels from the top-left corner.
struct Hit {
  // The topmost visible image or button under the point, or nullptr: a panel over a button
  // shields it, and texts never take a touch.
  engine::Object* object = nullptr;
  // That object's nearest button, itself or a parent (an icon inside a button presses the
  // button), interactable or not; nullptr when no button holds it.
  engine::Object* button = nullptr;
};
Hit hitAt(const engine::Runtime& runtime, float x, float y, int screenWidth, int screenHeight);

}  // namespace screen
