#pragma once

#include <vector>

#include "options.h"
#include "table.h"

namespace bench {

// The renderer on the default app's first tip at the phone's 1080 x 2340, offscreen on a
// headless OpenGL ES context: a whole frame laid out and drawn, against clearing the same target
// on the same context (each frame flushed as a swap sends it, every batch waited for), and an idle
// frame, laid out and found unchanged, which draws nothing. Then the preview's start: from the
// world's start to the first frame the window shows (SDL's offscreen video driver, no display
// server), against making an SDL window with its OpenGL ES context and showing one cleared frame.
std::vector<Row> drawingRows(const Options& options);

}  // namespace bench
