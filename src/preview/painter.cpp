/*
 * Paints the app's screen and the simulated world's extras through an SDL renderer. paint() runs a
 * frame: it stores the viewport that the other methods read, clears the screen, draws the objects
 * in drawing order, then the extras, and finally sweeps the caches of texts, pictures and fills.
 * Layout is in the phone's screen pixels, and toTarget() converts it to the target's. Images
 * without a texture and the extras' boxes go through fill(), and texts end in blit().
 */
#include "preview/painter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "host/screen/ad_layout.h"
#include "host/screen/draw_order.h"
#include "preview/blend_fill.h"

namespace preview {

namespace {

Uint8 channel(float value) {
  return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// The look of a button that cannot be pressed, as the common UI toolkits tint it.
constexpr float kDisabledShade = 0.78f;
constexpr float kDisabledAlpha = 0.5f;

constexpr SDL_Color kAdBackground{20, 22, 30, 255};
constexpr SDL_Color kAdText{235, 235, 240, 255};
constexpr SDL_Color kAdMuted{150, 150, 165, 255};
constexpr SDL_Color kCloseFill{240, 240, 240, 255};
constexpr SDL_Color kCloseMark{20, 22, 30, 255};
constexpr SDL_Color kToastFill{50, 50, 50, 235};
constexpr SDL_Color kIntentFill{0, 0, 0, 180};
constexpr SDL_Color kWhite{255, 255, 255, 255};

// Slots of the texts drawn for the extras, all owned by the painter.
enum ExtraSlot { kIntentSlot = 0, kToastSlot = 100, kAdSlot = 200 };

}  // namespace

// `surface` may be null. It decides how fill() draws translucent colours: into its pixels when
// given, otherwise with a texture from fills_.
Painter::Painter(SDL_Renderer* renderer, std::filesystem::path contentDir, SDL_Surface* surface)
    : renderer_(renderer),
      surface_(surface),
      content_(contentDir.string()),
      texts_(renderer),
      pictures_(renderer, content_),
      fills_(renderer) {}

// At scale 0.5, rectangles spanning 0 to 3 and 3 to 6 become 0 to 2 and 2 to 3. Rounding their
// widths instead would make both 2 wide, and they would overlap.
SDL_Rect Painter::toTarget(const ScreenRect& rect) const {
  // Edges are rounded one by one, so rectangles that share an edge still share it when scaled.
  const auto at = [this](float v, int origin) {
    return origin + static_cast<int>(std::lround(v * viewport_.scale));
  };
  const int left = at(rect.x, viewport_.originX);
  const int top = at(rect.y, viewport_.originY);
  const int right = at(rect.x + rect.width, viewport_.originX);
  const int bottom = at(rect.y + rect.height, viewport_.originY);
  return SDL_Rect{left, top, right - left, bottom - top};
}

void Painter::fill(const ScreenRect& rect, SDL_Color color) {
  const SDL_Rect target = toTarget(rect);
  // Tested after rounding, so a rectangle thinner than half a target pixel can vanish here.
  if (target.w <= 0 || target.h <= 0 || color.a == 0) return;
  if (color.a == 255) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer_, &target);
  } else if (surface_) {
    // Blend straight into the pixels, after what the renderer still has queued.
    SDL_RenderFlush(renderer_);
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    SDL_Rect area = target;
    // SDL reports an empty clip rectangle when clipping is off, and then the whole target is
    // blended. Otherwise the clip has to be applied by hand, since blendFill() knows only the
    // surface's bounds.
    if (!SDL_RectEmpty(&clip) && !SDL_IntersectRect(&target, &clip, &area)) return;
    blendFill(*surface_, area, color);
  } else if (SDL_Texture* swatch = fills_.get(target.w, target.h, color)) {
    SDL_RenderCopy(renderer_, swatch, nullptr, &target);
  }
}

void Painter::paint(const engine::Runtime& runtime, const Extras& extras,
                    const Viewport& viewport) {
  // Must come first: toTarget() and the drawing methods below all read viewport_.
  viewport_ = viewport;
  const ScreenRect screen{0.0f, 0.0f, static_cast<float>(viewport.screenWidth),
                          static_cast<float>(viewport.screenHeight)};
  const SDL_Rect screenTarget = toTarget(screen);
  // Keeps objects that reach past the phone's screen from painting over the rest of the target.
  SDL_RenderSetClipRect(renderer_, &screenTarget);
  // The camera clears the whole screen; what it clears to is always opaque.
  SDL_Color background{0, 0, 0, 255};
  // Without an active camera the screen is cleared to black.
  if (const engine::Camera* camera = host::activeCamera(runtime)) {
    background = SDL_Color{channel(camera->background.r), channel(camera->background.g),
                           channel(camera->background.b), 255};
  }
  fill(screen, background);

  host::forEachDrawn(
      runtime, viewport.screenWidth, viewport.screenHeight, [this](const host::DrawnObject& d) {
        // A disabled object is darkened and made half transparent: opaque white becomes 199 in
        // each colour channel with an alpha of 128.
        const Tint tint = d.disabled
                              ? Tint{kDisabledShade, kDisabledShade, kDisabledShade, kDisabledAlpha}
                              : Tint{};
        // An object's image goes under its own text.
        if (d.object.image) drawImage(*d.object.image, d.rect, tint);
        if (d.object.text) drawText(d.object, *d.object.text, d.rect, tint);
      });

  // An ad fills the screen and so hides the intents, while toasts are drawn over it.
  drawIntents(extras);
  if (extras.ad) drawAd(*extras.ad);
  drawToasts(extras);

  // The clip stays set on the renderer, so it is lifted here for whatever the caller draws next.
  SDL_RenderSetClipRect(renderer_, nullptr);
  // The sweeps wait until everything this frame uses has been fetched and drawn.
  texts_.sweep();
  pictures_.sweep();
  fills_.sweep();
}

void Painter::drawImage(const engine::Image& image, const ScreenRect& rect, const Tint& tint) {
  const engine::Color& c = image.color;
  const SDL_Color color{channel(c.r * tint.r), channel(c.g * tint.g), channel(c.b * tint.b),
                        channel(c.a * tint.a)};
  SDL_Rect target = toTarget(rect);
  int width = 0;
  int height = 0;
  // If the picture's size cannot be had, the image is stretched over its rectangle. Otherwise a
  // 200 x 100 picture in a 300 x 300 target gets scale 1.5, so it becomes 300 x 150 and moves down
  // by 75.
  if (image.preserveAspect && !image.picture.empty() &&
      pictures_.size(image.picture.name, width, height) && width > 0 && height > 0) {
    // The largest size of the picture's shape that fits, centred in the rect.
    const double scale =
        std::min(static_cast<double>(target.w) / width, static_cast<double>(target.h) / height);
    const int w = static_cast<int>(std::lround(width * scale));
    const int h = static_cast<int>(std::lround(height * scale));
    target = SDL_Rect{target.x + (target.w - w) / 2, target.y + (target.h - h) / 2, w, h};
  }
  const PreparedPicture picture =
      image.picture.empty() ? PreparedPicture{}
                            : pictures_.get(image.picture.name, target.w, target.h, color);
  // An image without a picture is a plain coloured rectangle, and one whose texture could not be
  // had is drawn the same way, over the full rect.
  if (!picture.texture) {
    fill(rect, color);
    return;
  }
  SDL_RenderCopy(renderer_, picture.texture, nullptr, &target);
}

void Painter::drawText(const engine::Object& owner, const engine::Text& text,
                       const ScreenRect& rect, const Tint& tint) {
  const engine::Color& c = text.color;
  // The object's address and slot 0 identify its text in the cache. The extras pass the painter
  // itself as owner, so their slots cannot collide with an object's.
  drawText(&owner, 0, text.text, text.fontSize, text.align,
           SDL_Color{channel(c.r * tint.r), channel(c.g * tint.g), channel(c.b * tint.b),
                     channel(c.a * tint.a)},
           rect);
}

void Painter::drawText(const void* owner, int slot, const std::string& text, int fontSize,
                       engine::TextAlign align, SDL_Color color, const ScreenRect& rect) {
  const SDL_Rect box = toTarget(rect);
  if (box.w <= 0 || box.h <= 0 || color.a == 0 || text.empty()) return;
  // The font size arrives in screen pixels and is scaled here, so callers must not scale it
  // themselves.
  const TextStyle style{
      static_cast<int>(std::lround(static_cast<float>(fontSize) * viewport_.scale)), box.w, align};
  const RenderedText rendered = texts_.get(owner, slot, text, style);
  if (!rendered.texture) return;

  SDL_Point target{box.x, box.y};
  // Places the rendered block as a whole: 120 wide in a box of 200, centred, it moves right by 40.
  // A centred block wider than its box sticks out on both sides.
  switch (align) {
    case engine::TextAlign::Left:
      break;
    case engine::TextAlign::Center:
      target.x += (box.w - rendered.width) / 2;
      break;
    case engine::TextAlign::Right:
      target.x += box.w - rendered.width;
      break;
  }
  // Text taller than its box starts at the top edge instead, so the clip below cuts its last lines
  // and not its first.
  if (rendered.height < box.h) target.y += (box.h - rendered.height) / 2;

  const bool overflows = rendered.width > box.w || rendered.height > box.h;
  SDL_Rect screenClip;
  SDL_RenderGetClipRect(renderer_, &screenClip);
  if (overflows) {
    SDL_Rect clip;
    // Intersected with the clip in force, so a box that is partly off the screen does not paint
    // outside it. Without any overlap nothing would show.
    if (!SDL_IntersectRect(&box, &screenClip, &clip)) return;
    SDL_RenderSetClipRect(renderer_, &clip);
  }
  blit(rendered, target.x, target.y, color);
  // Puts the screen's clip back, or the next object would be cut to this text's box.
  if (overflows) SDL_RenderSetClipRect(renderer_, &screenClip);
}

void Painter::drawIntents(const Extras& extras) {
  // A strip across the top, one box per line, oldest first.
  const float w = static_cast<float>(viewport_.screenWidth);
  const float side = shortSide();  // sizes follow the short side, on a phone held either way
  const float pad = 0.015f * side;
  // Scaled here because the text goes straight to texts_.get(), past the drawText() that would
  // scale it.
  const int fontSize = static_cast<int>(std::lround(0.026f * side * viewport_.scale));
  const int wrapWidth = toTarget(ScreenRect{2 * pad, 0.0f, w - 4 * pad, 0.0f}).w;
  float y = 0.04f * static_cast<float>(viewport_.screenHeight);
  const std::size_t first =
      extras.intents.size() > kShownIntents ? extras.intents.size() - kShownIntents : 0;
  for (std::size_t i = first; i < extras.intents.size(); ++i) {
    const RenderedText rendered =
        texts_.get(this, kIntentSlot + static_cast<int>(i - first), extras.intents[i],
                   TextStyle{fontSize, wrapWidth, engine::TextAlign::Left});
    if (!rendered.texture) continue;
    // The rendered height is in target pixels, while y and the box are in screen pixels.
    const float textHeight = static_cast<float>(rendered.height) / viewport_.scale;
    fill(ScreenRect{pad, y, w - 2 * pad, textHeight + 2 * pad}, kIntentFill);
    const SDL_Rect at = toTarget(ScreenRect{2 * pad, y + pad, 0.0f, 0.0f});
    blit(rendered, at.x, at.y, kWhite);
    y += textHeight + 2.5f * pad;
  }
}

void Painter::drawAd(const AdOnScreen& ad) {
  const float w = static_cast<float>(viewport_.screenWidth);
  const float h = static_cast<float>(viewport_.screenHeight);
  const float side = shortSide();
  // Left unscaled, unlike the sizes for intents and toasts, since the ad's texts go through
  // drawText().
  const auto size = [side](float fraction) {
    return static_cast<int>(std::lround(fraction * side));
  };
  const auto band = [w, h](float top, float height) {
    return ScreenRect{0.06f * w, top * h, 0.88f * w, height * h};
  };
  fill(ScreenRect{0.0f, 0.0f, w, h}, kAdBackground);

  const bool rewarded = ad.kind == platform::AdKind::Rewarded;
  drawText(this, kAdSlot, "Ad", size(0.035f), engine::TextAlign::Left, kAdMuted,
           band(0.05f, 0.04f));
  drawText(this, kAdSlot + 1, rewarded ? "Rewarded ad" : "Interstitial ad", size(0.08f),
           engine::TextAlign::Center, kAdText, band(0.36f, 0.08f));
  drawText(this, kAdSlot + 2, "unit " + ad.unit, size(0.035f), engine::TextAlign::Center, kAdMuted,
           band(0.45f, 0.04f));
  if (ad.rewardIn) {
    const int seconds = static_cast<int>(std::ceil(std::max(*ad.rewardIn, 0.0)));
    const std::string countdown =
        seconds > 0 ? "Reward in " + std::to_string(seconds) + " s" : "Reward earned";
    drawText(this, kAdSlot + 3, countdown, size(0.055f), engine::TextAlign::Center, kAdText,
             band(0.55f, 0.06f));
  }

  const ScreenRect close = host::adCloseRect(viewport_.screenWidth, viewport_.screenHeight);
  fill(close, kCloseFill);
  // The mark is sized from the control's own height, so it follows the rectangle that
  // host::adCloseRect gives.
  drawText(this, kAdSlot + 4, "\u00d7", static_cast<int>(std::lround(close.height * 0.8f)),
           engine::TextAlign::Center, kCloseMark, close);
}

void Painter::drawToasts(const Extras& extras) {
  // Stacked up from near the bottom, the newest lowest, as a phone shows them.
  const float w = static_cast<float>(viewport_.screenWidth);
  const float side = shortSide();
  const float pad = 0.025f * side;
  const int fontSize = static_cast<int>(std::lround(0.035f * side * viewport_.scale));
  const int wrapWidth = toTarget(ScreenRect{0.0f, 0.0f, 0.8f * w, 0.0f}).w;
  float bottom = 0.9f * static_cast<float>(viewport_.screenHeight);
  const std::size_t shown = std::min(extras.toasts.size(), kShownToasts);
  for (std::size_t k = 0; k < shown; ++k) {
    const RenderedText rendered = texts_.get(
        this, kToastSlot + static_cast<int>(k), extras.toasts[extras.toasts.size() - 1 - k],
        TextStyle{fontSize, wrapWidth, engine::TextAlign::Center});
    // A toast that renders to nothing is skipped without moving `bottom`, so the others close the
    // gap.
    if (!rendered.texture) continue;
    const float textWidth = static_cast<float>(rendered.width) / viewport_.scale;
    const float textHeight = static_cast<float>(rendered.height) / viewport_.scale;
    const ScreenRect box{(w - textWidth) / 2 - pad, bottom - textHeight - 2 * pad,
                         textWidth + 2 * pad, textHeight + 2 * pad};
    fill(box, kToastFill);
    const SDL_Rect at = toTarget(ScreenRect{box.x + pad, box.y + pad, 0.0f, 0.0f});
    blit(rendered, at.x, at.y, kWhite);
    // With a screen height of 2000 and a short side of 1000, the first toast ends at 1800 and pad
    // is 25. A text 40 high gives a box from 1710 to 1800, and the next toast ends at 1685.
    bottom = box.y - pad;
  }
}

// Colour and alpha are applied as the texture is copied, so they are not part of the cached text's
// key. SDL keeps these values on the texture, so they are set anew for each copy.
void Painter::blit(const RenderedText& text, int x, int y, SDL_Color color) {
  const SDL_Rect target{x, y, text.width, text.height};
  SDL_SetTextureColorMod(text.texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(text.texture, color.a);
  SDL_RenderCopy(renderer_, text.texture, nullptr, &target);
}

}  // namespace preview
