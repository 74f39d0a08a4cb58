#pragma once

#include "screen/touch.h"

namespace engine {
class Object;
class Runtime;
}  // namespace engine

namespace screen {

// Where a finger lifted at (x, y) goes in the app's screen of screenWidth x screenHeight pixels,
// doing nothing: the topmost image or button under the point (see hitAt), whose button would
// take the tap when it is interactable. With `aim`, a button, only that button may take it: a
// finger aimed at a button that is hidden, or under something drawn over it, presses nothing.
// What is drawn over the app (a full-screen ad) is its screen's to rule on first.
Touch reachApp(const engine::Runtime& app, float x, float y, int screenWidth, int screenHeight,
               const engine::Object* aim = nullptr);

// The same, and the tap goes to the app for its next frame when a button takes it.
Touch touchApp(engine::Runtime& app, float x, float y, int screenWidth, int screenHeight,
               const engine::Object* aim = nullptr);

}  // namespace screen
