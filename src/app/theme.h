#pragma once

#include "engine/color.h"
#include "engine/runtime.h"

namespace app {

// The process-wide colours of the loading screen `Loading`: the accent colour of this install and
// its two shades, read by every screen that paints its camera and panels. They start cleared, as
// they are before the loading screen first runs.
struct LoadingTheme {
  engine::Color UIBaseColor;
  engine::Color UIBaseColor_Darker;    // camera backgrounds
  engine::Color UIBaseColor_Darker_2;  // panels and option images
};

inline LoadingTheme& loadingTheme(engine::Runtime& runtime) {
  return runtime.global<LoadingTheme>();
}

}  // namespace app
