#pragma once

#include <SDL.h>

#include <algorithm>
#include <filesystem>

#include "engine/runtime.h"
#include "host/folder_assets.h"
#include "host/screen/layout.h"
#include "preview/extras.h"
#include "preview/picture_cache.h"
#include "preview/text_cache.h"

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
};

// Draws the app's screen and the extras onto one renderer: the active camera's background, then
// every visible image and text in drawing order (see host/screen/draw_order.h), then the last
// intent lines, a displayed ad and the recent toasts. Texts are rendered at the target's scale, so
// they stay sharp in a scaled-down window.
class Painter {
 public:
  // `surface`, when given, is the ARGB8888 surface a software renderer draws into: translucent
  // fills are then blended straight into it, which is much faster than SDL's own blending.
  // Throws std::runtime_error when the font is missing.
  Painter(SDL_Renderer* renderer, std::filesystem::path contentDir, SDL_Surface* surface = nullptr);

  void paint(const engine::Runtime& runtime, const Extras& extras, const Viewport& viewport);

 private:
  struct Tint {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  };

  SDL_Rect toTarget(const ScreenRect& rect) const;
  // The screen's shorter side in screen pixels: the overlays' sizes follow it.
  float shortSide() const {
    return static_cast<float>(std::min(viewport_.screenWidth, viewport_.screenHeight));
  }
  void fill(const ScreenRect& rect, SDL_Color color);
  void drawImage(const engine::Image& image, const ScreenRect& rect, const Tint& tint);
  // Draws a text in the rectangle, wrapped to its width and centred on its height (from the top
  // when it is taller, cut at the rectangle's edges).
  void drawText(const void* owner, int slot, const std::string& text, int fontSize,
                engine::TextAlign align, SDL_Color color, const ScreenRect& rect);
  void drawText(const engine::Object& owner, const engine::Text& text, const ScreenRect& rect,
                const Tint& tint);
  void blit(const RenderedText& text, int x, int y, SDL_Color color);
  void drawIntents(const Extras& extras);
  void drawAd(const AdOnScreen& ad);
  void drawToasts(const Extras& extras);

  SDL_Renderer* renderer_;
  SDL_Surface* surface_;
  // The content folder, whose pictures the painter draws.
  host::FolderAssets content_;
  TextCache texts_;
  PictureCache pictures_;
  TranslucentFills fills_;
  Viewport viewport_;
};

}  // namespace preview
