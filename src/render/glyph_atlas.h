#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "render/font.h"

namespace render {

// The glyphs of one font baked into one texture of coverage bytes, each glyph at each size baked
// once, the first time it is drawn; text is then quads of this texture like everything else. The
// atlas starts at 1024 x 1024 and doubles its height when full, up to 1024 x 4096 (4 MiB); a
// glyph that finds no room after that is drawn as nothing. The 2 x 2 texels at the corner are
// fully covered: plain rectangles sample them (kCoveredTexel). Glyphs are packed in shelves, one
// row of glyphs of about one height each, with a texel of space around each so that neighbours
// never bleed into one another.
class GlyphAtlas {
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kFirstHeight = 1024;
  static constexpr int kMostHeight = 4096;

  // A baked glyph: its texels, and where they go from the pen on the baseline (y going down).
  struct Glyph {
    int x = 0, y = 0, width = 0, height = 0;
    int left = 0, top = 0;
  };

  explicit GlyphAtlas(const Font& font);

  const Font& font() const { return font_; }
  const Glyph& glyph(int glyphIndex, int pixelSize);

  int width() const { return kWidth; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Changes whenever texels change, so that a backend uploads them again.
  std::uint64_t version() const { return version_; }

 private:
  struct Shelf {
    int y = 0;
    int height = 0;
    int used = 0;  // texels of width taken
  };
  bool place(int width, int height, int& x, int& y);

  const Font& font_;
  int height_ = kFirstHeight;
  std::vector<std::uint8_t> pixels_;
  std::vector<Shelf> shelves_;
  int shelvesBottom_ = 0;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::uint64_t version_ = 1;
  bool toldFull_ = false;
};

}  // namespace render
