/*
 * Converts the app's screen pixels to target pixels and records a frame's fills and textured quads
 * in the caller's draw list. begin() stores the viewport, the list and the screen's clip, which
 * the drawing calls then rely on; end() finishes the list and lets go of it, so drawing belongs
 * between the two. Images become a plain fill or one picture quad. Texts go through a cache of
 * laid-out blocks keyed by owner and slot, and come out as one quad per visible glyph.
 */
#include "screen/app_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "screen/draw_order.h"

namespace screen {

namespace {

// Clamping comes before the conversion, so 1.2 gives 255 and does not wrap round; 0.5 gives 127.5,
// which rounds to 128.
std::uint8_t channel(float value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// The look of a button that cannot be pressed, as the common UI toolkits tint it.
constexpr float kDisabledShade = 0.78f;
// Multiplied into the object's own colour: opaque white comes out as 199 in each colour channel
// with an alpha of 128.
constexpr float kDisabledAlpha = 0.5f;

}  // namespace

render::PixelRect AppDrawing::toTarget(const ScreenRect& rect) const {
  // Edges are rounded one by one, so rectangles that share an edge still share it when scaled.
  const auto at = [this](float v, int origin) {
    // At scale 0.5, rectangles spanning 0 to 3 and 3 to 6 get the edges 0, 2 and 3: widths of 2
    // and 1, with no gap or overlap. The origin is whole pixels and is added after rounding.
    return origin + static_cast<int>(std::lround(v * viewport_.scale));
  };
  const int left = at(rect.x, viewport_.originX);
  const int top = at(rect.y, viewport_.originY);
  const int right = at(rect.x + rect.width, viewport_.originX);
  const int bottom = at(rect.y + rect.height, viewport_.originY);
  return render::PixelRect{left, top, right - left, bottom - top};
}

void AppDrawing::fill(const ScreenRect& rect, render::Rgba color) {
  fill(toTarget(rect), color);
}

void AppDrawing::fill(const render::PixelRect& r, render::Rgba color) {
  if (r.empty() || color.a == 0) return;
  list_->fill(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
              static_cast<float>(r.height), color);
}

void AppDrawing::begin(const Viewport& viewport, render::Rgba surround, render::DrawList& list) {
  // Must be set before toTarget() is called below, which reads the scale and origin from it. The
  // list is kept by pointer and has to live until end().
  viewport_ = viewport;
  list_ = &list;
  list.clear(surround);
  screenClip_ = toTarget(ScreenRect{0.0f, 0.0f, static_cast<float>(viewport.screenWidth),
                                    static_cast<float>(viewport.screenHeight)});
  list.setClip(screenClip_);
}

void AppDrawing::drawApp(const engine::Runtime& runtime) {
  const ScreenRect screen{0.0f, 0.0f, static_cast<float>(viewport_.screenWidth),
                          static_cast<float>(viewport_.screenHeight)};
  // The camera clears the whole screen; what it clears to is always opaque.
  render::Rgba background{0, 0, 0, 255};
  if (const engine::Camera* camera = activeCamera(runtime)) {
    background = render::Rgba{channel(camera->background.r), channel(camera->background.g),
                              channel(camera->background.b), 255};
  }
  fill(screen, background);

  forEachDrawn(
      runtime, viewport_.screenWidth, viewport_.screenHeight, [this](const DrawnObject& d) {
        const Tint tint = d.disabled
                              ? Tint{kDisabledShade, kDisabledShade, kDisabledShade, kDisabledAlpha}
                              : Tint{};
        // An object's image goes into the list before its text, so the text lies on top.
        if (d.object.image) drawImage(*d.object.image, d.rect, tint);
        if (d.object.text) drawText(d.object, *d.object.text, d.rect, tint);
      });
}

void AppDrawing::end() {
  list_->setClip(std::nullopt);
  list_->finish(viewport_.targetWidth, viewport_.targetHeight);
  // Runs after the frame's last text was requested, since it drops the blocks that went unused.
  texts_.sweep();
  list_ = nullptr;
}

void AppDrawing::drawImage(const engine::Image& image, const ScreenRect& rect, const Tint& tint) {
  const engine::Color& c = image.color;
  const render::Rgba color{channel(c.r * tint.r), channel(c.g * tint.g), channel(c.b * tint.b),
                           channel(c.a * tint.a)};
  // An image without a picture and one whose picture is not in the set end up alike: the rectangle
  // is filled with the tinted colour.
  const std::optional<std::uint32_t> picture =
      image.picture.empty() ? std::nullopt : resources_.pictures().find(image.picture.name);
  if (!picture) {
    fill(rect, color);
    return;
  }
  const render::Picture& source = resources_.pictures().at(*picture);
  render::PixelRect target = toTarget(rect);
  if (image.preserveAspect && source.width > 0 && source.height > 0) {
    // The largest size of the picture's shape that fits, centred in the rect.
    const double scale = std::min(static_cast<double>(target.width) / source.width,
                                  static_cast<double>(target.height) / source.height);
    // The smaller of the two ratios is the one that fits both ways: a 200x100 picture in a 100x100
    // target gets a scale of 0.5, becomes 100x50 and moves down by 25.
    const int w = static_cast<int>(std::lround(source.width * scale));
    const int h = static_cast<int>(std::lround(source.height * scale));
    target = render::PixelRect{target.x + (target.width - w) / 2,
                               target.y + (target.height - h) / 2, w, h};
  }
  if (target.empty()) return;
  // The source rectangle is the whole picture in its own pixels, whatever the target size. The
  // opaque flag speaks for the picture's pixels alone; the colour may still carry an alpha below
  // 255.
  list_->quad(render::TextureRef{render::TextureRef::Kind::Picture, *picture},
              static_cast<float>(target.x), static_cast<float>(target.y),
              static_cast<float>(target.width), static_cast<float>(target.height), 0.0f, 0.0f,
              static_cast<float>(source.width), static_cast<float>(source.height), color,
              source.opaque);
}

void AppDrawing::drawText(const engine::Object& owner, const engine::Text& text,
                          const ScreenRect& rect, const Tint& tint) {
  const engine::Color& c = text.color;
  // The object's address with slot 0 is the cache key for its own text, so another text drawn for
  // the same object needs a different slot.
  drawText(&owner, 0, text.text, text.fontSize, text.align,
           render::Rgba{channel(c.r * tint.r), channel(c.g * tint.g), channel(c.b * tint.b),
                        channel(c.a * tint.a)},
           rect);
}

void AppDrawing::drawText(const void* owner, int slot, const std::string& text, int fontSize,
                          engine::TextAlign align, render::Rgba color, const ScreenRect& rect) {
  const render::PixelRect box = toTarget(rect);
  if (box.empty() || color.a == 0 || text.empty()) return;
  // Font size and wrapping width are both in target pixels: size 36 at scale 0.5 is laid out at
  // 18. A change of scale can therefore change the style and lead to a new layout.
  const render::TextStyle style{
      static_cast<int>(std::lround(static_cast<float>(fontSize) * viewport_.scale)), box.width,
      align};
  const render::TextBlock& block = texts_.get(owner, slot, text, style);
  if (block.glyphs.empty()) return;

  int x = box.x;
  int y = box.y;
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
  // A block taller than the box starts at its top, so the first lines stay visible and the end is
  // cut.
  if (block.height < box.height) y += (box.height - block.height) / 2;

  const bool overflows = block.width > box.width || block.height > box.height;
  if (overflows) {
    // Intersected with the screen's clip, because the box may reach beyond the screen and setting
    // it alone would let text spill into the surround.
    const render::PixelRect clip = render::intersect(box, screenClip_);
    if (clip.empty()) return;
    list_->setClip(clip);
  }
  drawBlock(block, x, y, color);
  // Puts the screen's clip back for whatever is drawn next.
  if (overflows) list_->setClip(screenClip_);
}

void AppDrawing::drawBlock(const render::TextBlock& block, int x, int y, render::Rgba color) {
  render::GlyphAtlas& atlas = resources_.atlas();
  for (const render::PlacedGlyph& placed : block.glyphs) {
    const render::GlyphAtlas::Glyph& g = atlas.glyph(placed.glyph, block.pixelSize);
    // Nothing to draw, and skipping it moves no other glyph, as the positions were fixed by the
    // layout.
    if (g.width == 0) continue;
    // The glyph's left and top are offsets from the pen on the baseline: a block at x = 100, a pen
    // at 12 and a left of 1 put the quad at 113. The source corners are the glyph's place in the
    // atlas, taken at its own size, so glyphs are not scaled here.
    list_->quad(render::TextureRef{}, static_cast<float>(x + placed.x + g.left),
                static_cast<float>(y + placed.baseline + g.top), static_cast<float>(g.width),
                static_cast<float>(g.height), static_cast<float>(g.x), static_cast<float>(g.y),
                static_cast<float>(g.x + g.width), static_cast<float>(g.y + g.height), color);
  }
}

}  // namespace screen
