#pragma once

#include "engine/runtime.h"

namespace preview {

// The button a finger at (x, y) would press, in screen pixels from the top-left corner, or
// nullptr. The topmost visible image or button under the point takes the touch, as a panel over
// a button shields it; the touch goes to that object's nearest button, itself or a parent (an
// icon inside a button presses the button). Texts never take a touch. The result is nullptr when
// that button is not interactable, or when no button holds the object that took the touch.
engine::Object* buttonAt(const engine::Runtime& runtime, float x, float y, int screenWidth,
                         int screenHeight);

// Whether (x, y) lies on the close control of a displayed ad.
bool adCloseAt(float x, float y, int screenWidth, int screenHeight);

}  // namespace preview
