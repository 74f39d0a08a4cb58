/*
 * Bakes glyphs into one growing coverage image. glyph() looks a glyph up by size and index, and on
 * a miss measures it, asks place() for room, rasterises it there and raises version_. Rows keep
 * their width when the image grows, so places handed out earlier stay valid. The font is held by
 * reference and must outlive the atlas.
 */
#include "render/glyph_atlas.h"

#include <cstdio>

namespace render {

namespace {

constexpr int kPadding = 1;

}  // namespace

GlyphAtlas::GlyphAtlas(const Font& font)
    : font_(font), pixels_(static_cast<std::size_t>(kWidth) * kFirstHeight, 0) {
  // The covered texels for fills, with a padding beside them like every glyph.
  pixels_[0] = pixels_[1] = pixels_[kWidth] = pixels_[kWidth + 1] = 255;
  shelves_.push_back(Shelf{0, 2 + kPadding, 2 + kPadding});
  shelvesBottom_ = 2 + kPadding;
}

bool GlyphAtlas::place(int width, int height, int& x, int& y) {
  const int w = width + kPadding;
  const int h = height + kPadding;
  // The lowest shelf that holds the glyph without wasting more than a third of its height.
  for (Shelf& shelf : shelves_) {
    // With h 12 a shelf 12 to 18 high will do; one 18 high then wastes 6, a third.
    if (shelf.height >= h && shelf.height * 2 <= h * 3 && shelf.used + w <= kWidth) {
      x = shelf.used;
      y = shelf.y;
      shelf.used += w;
      return true;
    }
  }
  if (w > kWidth) return false;
  while (shelvesBottom_ + h > height_) {
    if (height_ >= kMostHeight) return false;
    height_ *= 2;
    pixels_.resize(static_cast<std::size_t>(kWidth) * height_, 0);
  }
  shelves_.push_back(Shelf{shelvesBottom_, h, w});
  shelvesBottom_ += h;
  x = 0;
  y = shelves_.back().y;
  return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::glyph(int glyphIndex, int pixelSize) {
  const std::uint64_t key =
      (static_cast<std::uint64_t>(static_cast<std::uint32_t>(pixelSize)) << 32) |
      static_cast<std::uint32_t>(glyphIndex);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  const Font::Box box = font_.box(glyphIndex, pixelSize);
  Glyph g;
  g.left = box.x0;
  g.top = box.y0;
  const int width = box.x1 - box.x0;
  const int height = box.y1 - box.y0;
  if (width > 0 && height > 0) {
    int x = 0;
    int y = 0;
    if (place(width, height, x, y)) {
      g.x = x;
      g.y = y;
      g.width = width;
      g.height = height;
      font_.rasterize(glyphIndex, pixelSize, &pixels_[static_cast<std::size_t>(y) * kWidth + x],
                      width, height, kWidth);
      ++version_;
    } else if (!toldFull_) {
      toldFull_ = true;
      std::fprintf(stderr, "render: the glyph atlas is full; glyphs of size %d are not drawn\n",
                   pixelSize);
    }
  }
  // A glyph without ink or without room is stored too, with width and height 0, so it is not tried
  // again. The reference stays valid as the map grows.
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace render
