#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/expected.h"

struct stbtt_fontinfo;

namespace render {

// A TrueType font read with stb_truetype. Sizes are pixels per em, as a font engine at 72 dots
// per inch takes points, and the metrics are rounded as such an engine rounds them: up to whole
// pixels, so that lines of one size are always the same whole number of pixels apart.
class Font {
 public:
  struct Metrics {
    int ascent = 0;    // pixels above the baseline
    int descent = 0;   // pixels below it, negative
    int height = 0;    // ascent - descent: the height of one line's box
    int lineSkip = 0;  // from one baseline to the next
  };
  // A glyph's ink at one size, in pixels from the pen on the baseline, y going down.
  struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };

  // The reason when the bytes are not a font stb_truetype reads.
  static engine::Expected<Font> fromBytes(std::vector<std::uint8_t> bytes);
  static engine::Expected<Font> fromFile(const std::filesystem::path& file);

  Font(Font&&) noexcept;
  Font& operator=(Font&&) noexcept;
  ~Font();

  Metrics metrics(int pixelSize) const;
  // The glyph of a Unicode code point, 0 (the font's "missing" glyph) when it has none.
  int glyphIndex(std::uint32_t codepoint) const;
  // The glyph's advance, rounded to whole pixels as a hinting engine does.
  int advance(int glyph, int pixelSize) const;
  Box box(int glyph, int pixelSize) const;
  // Renders the glyph's coverage into `out` (one byte a pixel, `stride` bytes a row), sized as its
  // box.
  void rasterize(int glyph, int pixelSize, std::uint8_t* out, int width, int height,
                 int stride) const;

 private:
  Font();
  float scale(int pixelSize) const;

  std::vector<std::uint8_t> bytes_;
  std::unique_ptr<stbtt_fontinfo> info_;
  int unitsPerEm_ = 2048;
  int ascender_ = 0;
  int descender_ = 0;
  int lineGap_ = 0;
};

}  // namespace render
