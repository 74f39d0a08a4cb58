#pragma once

#include <string>
#include <vector>

#include "engine/runtime.h"
#include "platform/screen.h"
#include "render/font.h"

namespace preview {

// The screen a layout is checked on: its size in pixels and its safe area as the platform
// reports it (from the lower-left corner).
struct CheckedScreen {
  int width = 0;
  int height = 0;
  platform::ScreenRect safeArea;
};

// What does not hold in the app's screen as it is laid out now and as the renderer would draw it
// (host/screen/draw_order.h, preview/screen_drawing.h): a text that does not fit its box, laid
// out with the font as the renderer lays it out; a text's ink or a button outside the safe area
// (under a cutout or a system bar); a button that overlaps another one, which a finger cannot
// tell apart. One line each, "PATH: what"; none when the layout holds.
std::vector<std::string> layoutProblems(const engine::Runtime& runtime, const CheckedScreen& screen,
                                        const render::Font& font);

}  // namespace preview
