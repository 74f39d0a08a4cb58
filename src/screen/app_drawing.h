#pragma once

#include <algorithm>
#include <string>

#include "engine/runtime.h"
#include "render/draw_list.h"
#include "render/resources.h"
#include "screen/layout.h"
#include "screen/text_blocks.h"

namespace screen {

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

// Lays out the app's screen as one frame's draw list, as every device shows it: the active
// camera's background, then every visible image and text in drawing order (see draw_order.h), a
// button that cannot be pressed shaded with everything in it, all cut to the screen. Texts are
// laid out at the target's scale, so they stay sharp in a scaled-down window.
//
// A frame is begin(), drawApp(), then whatever the device shows over the app (drawn with the
// calls below, in screen pixels), then end(). A steady screen lays out no text again and
// allocates nothing.
class AppDrawing {
 public:
  explicit AppDrawing(render::Resources& resources)
      : resources_(resources), texts_(resources.font()) {}

  // Starts `list` afresh; what lies outside the screen is `surround` (a window's frame).
  void begin(const Viewport& viewport, render::Rgba surround, render::DrawList& list);
  // The app's own screen.
  void drawApp(const engine::Runtime& runtime);
  // Finishes the list for the viewport's target; the texts not drawn in this frame are dropped.
  void end();

  // --- Between begin() and end(): drawing over the app. ---
  const Viewport& viewport() const { return viewport_; }
  // The screen's shorter side in screen pixels: what is sized for a phone held either way
  // follows it.
  float shortSide() const {
    return static_cast<float>(std::min(viewport_.screenWidth, viewport_.screenHeight));
  }
  render::PixelRect toTarget(const ScreenRect& rect) const;
  void fill(const ScreenRect& rect, render::Rgba color);
  // Draws a text in the rectangle, wrapped to its width and centred on its height (from the top
  // when it is taller, cut at the rectangle's edges). `owner` and `slot` name the place it is
  // drawn at from frame to frame, so that it is laid out again only when it changes.
  void drawText(const void* owner, int slot, const std::string& text, int fontSize,
                engine::TextAlign align, render::Rgba color, const ScreenRect& rect);
  // A text laid out once per place while it stays the same, to be placed by drawBlock.
  const render::TextBlock& layOut(const void* owner, int slot, const std::string& text,
                                  const render::TextStyle& style) {
    return texts_.get(owner, slot, text, style);
  }
  // The block's glyphs with its top-left corner at (x, y) target pixels.
  void drawBlock(const render::TextBlock& block, int x, int y, render::Rgba color);

 private:
  struct Tint {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  };

  void fill(const render::PixelRect& rect, render::Rgba color);
  void drawImage(const engine::Image& image, const ScreenRect& rect, const Tint& tint);
  void drawText(const engine::Object& owner, const engine::Text& text, const ScreenRect& rect,
                const Tint& tint);

  render::Resources& resources_;
  TextBlocks texts_;
  Viewport viewport_;
  render::PixelRect screenClip_;
  render::DrawList* list_ = nullptr;
};

}  // namespace screen
