/*
 * Turns the app's state and the extras into one draw list of fills and textured quads, measured in
 * target pixels. `build` stores the viewport, the list and the screen's clip, which the other
 * drawing methods then use, so those methods work only while it runs. Objects come first, then
 * intent lines, an ad and toasts, and what is added later lies on top. Texts come from a cache as
 * laid-out blocks, asked for by owner and slot, and their glyphs become quads cut from the atlas.
 */
#include "preview/screen_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "host/screen/ad_layout.h"
#include "host/screen/draw_order.h"

namespace preview {

namespace {

std::uint8_t channel(float value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// The look of a button that cannot be pressed, as the common UI toolkits tint it.
constexpr float kDisabledShade = 0.78f;
constexpr float kDisabledAlpha = 0.5f;

constexpr render::Rgba kAdBackground{20, 22, 30, 255};
constexpr render::Rgba kAdText{235, 235, 240, 255};
constexpr render::Rgba kAdMuted{150, 150, 165, 255};
constexpr render::Rgba kCloseFill{240, 240, 240, 255};
constexpr render::Rgba kCloseMark{20, 22, 30, 255};
constexpr render::Rgba kToastFill{50, 50, 50, 235};
constexpr render::Rgba kIntentFill{0, 0, 0, 180};
constexpr render::Rgba kWhite{255, 255, 255, 255};

// Slots of the texts drawn for the extras, all owned by the drawing.
enum ExtraSlot { kIntentSlot = 0, kToastSlot = 100, kAdSlot = 200 };

}  // namespace

render::PixelRect ScreenDrawing::toTarget(const ScreenRect& rect) const {
  // Edges are rounded one by one, so rectangles that share an edge still share it when scaled.
  const auto at = [this](float v, int origin) {
    // The origin is added after rounding, so moving the viewport never changes a rectangle's size.
    return origin + static_cast<int>(std::lround(v * viewport_.scale));
  };
  const int left = at(rect.x, viewport_.originX);
  const int top = at(rect.y, viewport_.originY);
  // At scale 0.5, neighbours of width 3 at x = 0 and x = 3 get the edges 0, 2 and 3, so their
  // widths are 2 and 1. Rounding the widths themselves would give 2 and 2, and the second would
  // end one pixel too far right.
  const int right = at(rect.x + rect.width, viewport_.originX);
  const int bottom = at(rect.y + rect.height, viewport_.originY);
  return render::PixelRect{left, top, right - left, bottom - top};
}

void ScreenDrawing::fill(const ScreenRect& rect, render::Rgba color) {
  fill(toTarget(rect), color);
}

void ScreenDrawing::fill(const render::PixelRect& r, render::Rgba color) {
  // A small rectangle can round to no pixels at all when scaled down; it then adds nothing to the
  // list.
  if (r.empty() || color.a == 0) return;
  list_->fill(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
              static_cast<float>(r.height), color);
}

void ScreenDrawing::build(const engine::Runtime& runtime, const Extras& extras,
                          const Viewport& viewport, render::Rgba surround, render::DrawList& list,
                          const std::function<void(render::DrawList&)>& above) {
  // The helpers read these members instead of taking parameters, so both are set before the first
  // call to `toTarget` or `fill`.
  viewport_ = viewport;
  list_ = &list;
  list.clear(surround);
  const ScreenRect screen{0.0f, 0.0f, static_cast<float>(viewport.screenWidth),
                          static_cast<float>(viewport.screenHeight)};
  screenClip_ = toTarget(screen);
  // Keeps objects that reach past the screen's edge out of the area around it. `drawText` narrows
  // this clip for a while and then puts it back.
  list.setClip(screenClip_);
  // The camera clears the whole screen; what it clears to is always opaque.
  render::Rgba background{0, 0, 0, 255};
  // Without an active camera the background stays black.
  if (const engine::Camera* camera = host::activeCamera(runtime)) {
    background = render::Rgba{channel(camera->background.r), channel(camera->background.g),
                              channel(camera->background.b), 255};
  }
  fill(screen, background);

  host::forEachDrawn(
      runtime, viewport.screenWidth, viewport.screenHeight, [this](const host::DrawnObject& d) {
        // The tint multiplies the object's own colours: a white, opaque image on a disabled object
        // is drawn as 199, 199, 199 with alpha 128.
        const Tint tint = d.disabled
                              ? Tint{kDisabledShade, kDisabledShade, kDisabledShade, kDisabledAlpha}
                              : Tint{};
        // The image goes first so that an object's text lies on top of it.
        if (d.object.image) drawImage(*d.object.image, d.rect, tint);
        if (d.object.text) drawText(d.object, *d.object.text, d.rect, tint);
      });

  drawIntents(extras);
  // The ad's opaque background hides the objects and the intent lines, while toasts still show
  // above it.
  if (extras.ad) drawAd(*extras.ad);
  drawToasts(extras);

  // With the clip lifted, `above` can draw on the whole target, including outside the app's
  // screen.
  list.setClip(std::nullopt);
  if (above) above(list);
  list.finish(viewport.targetWidth, viewport.targetHeight);
  // Swept after the frame's texts have been asked for, once per build.
  texts_.sweep();
  // The list belongs to the caller, so the pointer is not kept beyond this call.
  list_ = nullptr;
}

void ScreenDrawing::drawImage(const engine::Image& image, const ScreenRect& rect,
                              const Tint& tint) {
  const engine::Color& c = image.color;
  // The product is clamped, not its factors: a channel of 1.2 under a tint of 0.78 gives 0.936,
  // which becomes 239.
  const render::Rgba color{channel(c.r * tint.r), channel(c.g * tint.g), channel(c.b * tint.b),
                           channel(c.a * tint.a)};
  const std::optional<std::uint32_t> picture =
      image.picture.empty() ? std::nullopt : resources_.pictures().find(image.picture.name);
  // An image with no picture, or with a name that is not found, is drawn as a plain box in its
  // colour.
  if (!picture) {
    fill(rect, color);
    return;
  }
  const render::Picture& source = resources_.pictures().at(*picture);
  render::PixelRect target = toTarget(rect);
  // The size checks also protect the divisions below from a zero width or height.
  if (image.preserveAspect && source.width > 0 && source.height > 0) {
    // The largest size of the picture's shape that fits, centred in the rect.
    const double scale = std::min(static_cast<double>(target.width) / source.width,
                                  static_cast<double>(target.height) / source.height);
    // A 200 x 100 picture in a 300 x 300 target has the scale min(1.5, 3) = 1.5. It becomes 300 x
    // 150 and starts 75 pixels down.
    const int w = static_cast<int>(std::lround(source.width * scale));
    const int h = static_cast<int>(std::lround(source.height * scale));
    target = render::PixelRect{target.x + (target.width - w) / 2,
                               target.y + (target.height - h) / 2, w, h};
  }
  // Checked after the fit, since a very flat picture can vanish: 1000 x 1 in a 100 x 100 target
  // gets a height of 0.
  if (target.empty()) return;
  // The source rectangle is in the picture's own pixels and covers all of it. The last argument
  // describes the picture alone; a translucent tint is carried by `color`.
  list_->quad(render::TextureRef{render::TextureRef::Kind::Picture, *picture},
              static_cast<float>(target.x), static_cast<float>(target.y),
              static_cast<float>(target.width), static_cast<float>(target.height), 0.0f, 0.0f,
              static_cast<float>(source.width), static_cast<float>(source.height), color,
              source.opaque);
}

void ScreenDrawing::drawText(const engine::Object& owner, const engine::Text& text,
                             const ScreenRect& rect, const Tint& tint) {
  const engine::Color& c = text.color;
  // The object's address and slot 0 identify its text in the cache. The extras use the drawing's
  // own address instead, so the two cannot collide.
  drawText(&owner, 0, text.text, text.fontSize, text.align,
           render::Rgba{channel(c.r * tint.r), channel(c.g * tint.g), channel(c.b * tint.b),
                        channel(c.a * tint.a)},
           rect);
}

void ScreenDrawing::drawText(const void* owner, int slot, const std::string& text, int fontSize,
                             engine::TextAlign align, render::Rgba color, const ScreenRect& rect) {
  const render::PixelRect box = toTarget(rect);
  if (box.empty() || color.a == 0 || text.empty()) return;
  // Font size and wrap width are both in target pixels: size 40 at scale 0.5 is laid out at 20,
  // not laid out at 40 and shrunk.
  const render::TextStyle style{
      static_cast<int>(std::lround(static_cast<float>(fontSize) * viewport_.scale)), box.width,
      align};
  const render::TextBlock& block = texts_.get(owner, slot, text, style);
  if (block.glyphs.empty()) return;

  int x = box.x;
  int y = box.y;
  // Moves the block as a whole. A block 60 wide in a box of 100 shifts by 20 when centred and by
  // 40 when right-aligned; one 120 wide shifts by -10 when centred and spills equally on both
  // sides.
  switch (align) {
    case engine::TextAlign::Left:
      break;
    case engine::TextAlign::Center:
      x += (box.width - block.width) / 2;
      break;
    case engine::TextAlign::Right:
      x += box.width - block.width;
      break;
  }
  // A block 30 high in a box of 50 moves down by 10. A taller one keeps the box's top, so its
  // first lines stay visible.
  if (block.height < box.height) y += (box.height - block.height) / 2;

  const bool overflows = block.width > box.width || block.height > box.height;
  if (overflows) {
    // The box may itself reach off the screen, so the narrower clip must still respect the
    // screen's.
    const render::PixelRect clip = render::intersect(box, screenClip_);
    // Returning here is fine for later drawing, because the clip has not been changed yet.
    if (clip.empty()) return;
    list_->setClip(clip);
  }
  drawBlock(block, x, y, color);
  // Later drawing relies on the screen's clip being in force again.
  if (overflows) list_->setClip(screenClip_);
}

void ScreenDrawing::drawBlock(const render::TextBlock& block, int x, int y, render::Rgba color) {
  render::GlyphAtlas& atlas = resources_.atlas();
  for (const render::PlacedGlyph& placed : block.glyphs) {
    const render::GlyphAtlas::Glyph& g = atlas.glyph(placed.glyph, block.pixelSize);
    // Glyphs without an image, such as a space, need no quad; their advance is already part of the
    // placed positions.
    if (g.width == 0) continue;
    // The left and top offsets are added to the pen position and the baseline. As y grows
    // downwards, a glyph rising above the baseline has a negative top. The source rectangle is the
    // glyph's place in the atlas.
    list_->quad(render::TextureRef{}, static_cast<float>(x + placed.x + g.left),
                static_cast<float>(y + placed.baseline + g.top), static_cast<float>(g.width),
                static_cast<float>(g.height), static_cast<float>(g.x), static_cast<float>(g.y),
                static_cast<float>(g.x + g.width), static_cast<float>(g.y + g.height), color);
  }
}

void ScreenDrawing::drawIntents(const Extras& extras) {
  // A strip across the top, one box per line, oldest first.
  const float w = static_cast<float>(viewport_.screenWidth);
  const float side = shortSide();  // sizes follow the short side, on a phone held either way
  const float pad = 0.015f * side;
  // Includes the viewport's scale because this text goes to the cache directly, not through
  // `drawText`. A short side of 1080 at scale 0.5 gives 14.
  const int fontSize = static_cast<int>(std::lround(0.026f * side * viewport_.scale));
  // The box is inset by one pad and the text by another, on both sides, hence four pads. The
  // height does not matter here.
  const int wrapWidth = toTarget(ScreenRect{2 * pad, 0.0f, w - 4 * pad, 0.0f}).width;
  float y = 0.04f * static_cast<float>(viewport_.screenHeight);
  // Skips the oldest lines when there are more than fit the limit.
  const std::size_t first =
      extras.intents.size() > kShownIntents ? extras.intents.size() - kShownIntents : 0;
  for (std::size_t i = first; i < extras.intents.size(); ++i) {
    const render::TextBlock& block =
        texts_.get(this, kIntentSlot + static_cast<int>(i - first), extras.intents[i],
                   render::TextStyle{fontSize, wrapWidth, engine::TextAlign::Left});
    // A line without glyphs leaves `y` alone, so it makes no gap.
    if (block.glyphs.empty()) continue;
    // The block is measured in target pixels, while the boxes are placed in screen pixels, so the
    // scale is divided out and must not be zero.
    const float textHeight = static_cast<float>(block.height) / viewport_.scale;
    fill(ScreenRect{pad, y, w - 2 * pad, textHeight + 2 * pad}, kIntentFill);
    const render::PixelRect at = toTarget(ScreenRect{2 * pad, y + pad, 0.0f, 0.0f});
    drawBlock(block, at.x, at.y, kWhite);
    // The box is the text plus two pads high, so this step leaves half a pad between boxes.
    y += textHeight + 2.5f * pad;
  }
}

void ScreenDrawing::drawAd(const AdOnScreen& ad) {
  const float w = static_cast<float>(viewport_.screenWidth);
  const float h = static_cast<float>(viewport_.screenHeight);
  const float side = shortSide();
  // Sizes here stay in screen pixels, because `drawText` applies the viewport's scale itself. A
  // short side of 1080 turns 0.08 into 86.
  const auto size = [side](float fraction) {
    return static_cast<int>(std::lround(fraction * side));
  };
  // Takes fractions of the screen's height and leaves 6% of the width free on either side. At a
  // height of 2340, a top of 0.05 is 117.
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
    // Rounding up shows 3 for 2.1 seconds left, so "Reward earned" appears only once no time
    // remains. Negative times count as zero.
    const int seconds = static_cast<int>(std::ceil(std::max(*ad.rewardIn, 0.0)));
    const std::string countdown =
        seconds > 0 ? "Reward in " + std::to_string(seconds) + " s" : "Reward earned";
    drawText(this, kAdSlot + 3, countdown, size(0.055f), engine::TextAlign::Center, kAdText,
             band(0.55f, 0.06f));
  }

  const ScreenRect close = host::adCloseRect(viewport_.screenWidth, viewport_.screenHeight);
  fill(close, kCloseFill);
  // The mark's font size follows the button: 80 for a button 100 high.
  drawText(this, kAdSlot + 4, "\u00d7", static_cast<int>(std::lround(close.height * 0.8f)),
           engine::TextAlign::Center, kCloseMark, close);
}

void ScreenDrawing::drawToasts(const Extras& extras) {
  // Stacked up from near the bottom, the newest lowest, as a phone shows them.
  const float w = static_cast<float>(viewport_.screenWidth);
  const float side = shortSide();
  const float pad = 0.025f * side;
  const int fontSize = static_cast<int>(std::lround(0.035f * side * viewport_.scale));
  const int wrapWidth = toTarget(ScreenRect{0.0f, 0.0f, 0.8f * w, 0.0f}).width;
  float bottom = 0.9f * static_cast<float>(viewport_.screenHeight);
  const std::size_t shown = std::min(extras.toasts.size(), kShownToasts);
  for (std::size_t k = 0; k < shown; ++k) {
    // Counts back from the end, so k = 0 is the newest toast: with five toasts it is index 4.
    // Slots follow this position, so a toast moves to the next slot when a newer one arrives.
    const render::TextBlock& block = texts_.get(
        this, kToastSlot + static_cast<int>(k), extras.toasts[extras.toasts.size() - 1 - k],
        render::TextStyle{fontSize, wrapWidth, engine::TextAlign::Center});
    if (block.glyphs.empty()) continue;
    const float textWidth = static_cast<float>(block.width) / viewport_.scale;
    const float textHeight = static_cast<float>(block.height) / viewport_.scale;
    // The box hugs the text. With a pad of 27, a bottom of 2106 and text 60 high, it starts at
    // 2106 - 60 - 54 = 1992.
    const ScreenRect box{(w - textWidth) / 2 - pad, bottom - textHeight - 2 * pad,
                         textWidth + 2 * pad, textHeight + 2 * pad};
    fill(box, kToastFill);
    const render::PixelRect at = toTarget(ScreenRect{box.x + pad, box.y + pad, 0.0f, 0.0f});
    drawBlock(block, at.x, at.y, kWhite);
    // The next older toast ends one pad above this box; in that example, at 1965.
    bottom = box.y - pad;
  }
}

}  // namespace preview
