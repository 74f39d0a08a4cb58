#pragma once

#include <functional>

#include "engine/runtime.h"
#include "preview/extras.h"
#include "render/draw_list.h"
#include "screen/app_drawing.h"

namespace preview {

// Draws what the simulated world shows over the app's screen, in a frame of `drawing` after the
// app's: the last intent lines across the top, a displayed ad's stand-in over everything, and the
// recent toasts near the bottom. A phone shows none of these itself: its system draws the toasts,
// the ad SDK its ads, and an intent opens another app.
void drawExtras(screen::AppDrawing& drawing, const Extras& extras);

// The simulated phone's screen as one frame's list: the app's screen with the extras over it.
// `above`, when given, adds what is drawn over everything, unclipped (the preview's panels).
void drawSimulatedScreen(screen::AppDrawing& drawing, const engine::Runtime& runtime,
                         const Extras& extras, const screen::Viewport& viewport,
                         render::Rgba surround, render::DrawList& list,
                         const std::function<void(render::DrawList&)>& above = {});

}  // namespace preview
