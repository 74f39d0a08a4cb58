#pragma once

#include <algorithm>
#include <functional>

#include "engine/runtime.h"
#include "host/screen/layout.h"
#include "preview/extras.h"
#include "preview/text_blocks.h"
#include "render/draw_list.h"
#include "render/resources.h"

namespace preview {

// Drawing is measured in the simulated screen's pixel rectangles.
using host::ScreenRect;

// Where the app's screen goes on the render target: the app lays out on a screen of
// screenWidth x screenHeight pixels, drawn `scale` target pixels per screen pixel with the
// screen's top-left corner at (originX, originY).
struct Viewport {
  int screenWidth = 1080;
  int screenHeight = 2340;
  float scale = 1.0f;
  int originX = 0;
  int originY = 0;
  // The target's size, when known: what covers all of it is drawn as its clear colour.
  int targetWidth = 0;
  int targetHeight = 0;
};

// Lays out the app's screen and the extras as one frame's draw list: the active camera's
// background, then every visible image and text in drawing order (see host/screen/draw_order.h),
// then the last intent lines, a displayed ad and the recent toasts, all cut to the screen. Texts
// are laid out at the target's scale, so they stay sharp in a scaled-down window.
class ScreenDrawing {
 public:
  explicit ScreenDrawing(render::Resources& resources)
      : resources_(resources), texts_(resources.font()) {}

  // Fills `list` afresh; what lies outside the screen is `surround` (a window's frame). `above`,
  // when given, adds what is drawn over everything, unclipped, before the list is finished.
  void build(const engine::Runtime& runtime, const Extras& extras, const Viewport& viewport,
             render::Rgba surround, render::DrawList& list,
             const std::function<void(render::DrawList&)>& above = {});

 private:
  struct Tint {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  };

  render::PixelRect toTarget(const ScreenRect& rect) const;
  // The screen's shorter side in screen pixels: the overlays' sizes follow it.
  float shortSide() const {
    return static_cast<float>(std::min(viewport_.screenWidth, viewport_.screenHeight));
  }
  void fill(const ScreenRect& rect, render::Rgba color);
  void fill(const render::PixelRect& rect, render::Rgba color);
  void drawImage(const engine::Image& image, const ScreenRect& rect, const Tint& tint);
  // Draws a text in the rectangle, wrapped to its width and centred on its height (from the top
  // when it is taller, cut at the rectangle's edges).
  void drawText(const void* owner, int slot, const std::string& text, int fontSize,
                engine::TextAlign align, render::Rgba color, const ScreenRect& rect);
  void drawText(const engine::Object& owner, const engine::Text& text, const ScreenRect& rect,
                const Tint& tint);
  void drawBlock(const render::TextBlock& block, int x, int y, render::Rgba color);
  void drawIntents(const Extras& extras);
  void drawAd(const AdOnScreen& ad);
  void drawToasts(const Extras& extras);

  render::Resources& resources_;
  TextBlocks texts_;
  Viewport viewport_;
  render::PixelRect screenClip_;
  render::DrawList* list_ = nullptr;
};

}  // namespace preview
