/*
 * Wraps stb_truetype: a font's bytes are loaded and parsed once, then measured and rasterised at a
 * pixel size given with each call. The parsed info points into the byte buffer, so the two live
 * and move together in one object. Line metrics are computed from font units kept at load time,
 * while advances, boxes and bitmaps take their numbers from stb_truetype and share one scale.
 */
#include "render/font.h"

#include <cmath>

#include "engine/regular_file.h"
#include "render/stb.h"

namespace render {

namespace {

// As the content's fonts are held to.
constexpr std::size_t kMaxFontFileBytes = std::size_t{64} << 20;

// 12.0000003 gives 12 and 12.2 gives 13; a negative value goes towards zero, -3.9 to -3.
int ceilPixels(double value) {
  // A hair below a whole pixel is that pixel: the font's units scaled in floating point should
  // not round up where a fixed-point engine lands exactly on it.
  return static_cast<int>(std::ceil(value - 1e-6));
}

}  // namespace

Font::Font() : info_(std::make_unique<stbtt_fontinfo>()) {}
// Moving keeps the vector's heap buffer, so the pointers info_ holds into it stay good; a plain
// copy would leave them on the old bytes.
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;
Font::~Font() = default;

engine::Expected<Font> Font::fromBytes(std::vector<std::uint8_t> bytes) {
  Font font;
  font.bytes_ = std::move(bytes);
  const int offset = stbtt_GetFontOffsetForIndex(font.bytes_.data(), 0);
  if (font.bytes_.size() < 12 || offset < 0 ||
      !stbtt_InitFont(font.info_.get(), font.bytes_.data(), offset)) {
    return engine::Unexpected{engine::Error{"not a TrueType font"}};
  }
  // The em's size in font units: stb_truetype answers the scale for an em of one pixel.
  font.unitsPerEm_ =
      static_cast<int>(std::lround(1.0 / stbtt_ScaleForMappingEmToPixels(font.info_.get(), 1.0f)));
  stbtt_GetFontVMetrics(font.info_.get(), &font.ascender_, &font.descender_, &font.lineGap_);
  return font;
}

engine::Expected<Font> Font::fromFile(const std::filesystem::path& file) {
  auto bytes = engine::readRegularFile<std::vector<std::uint8_t>>(file.string(), kMaxFontFileBytes);
  if (!bytes) return engine::Unexpected{engine::Error{"the font: " + bytes.error().message}};
  auto font = fromBytes(std::move(bytes).value());
  if (!font) {
    return engine::Unexpected{engine::Error{file.string() + ": " + font.error().message}};
  }
  return font;
}

float Font::scale(int pixelSize) const {
  return static_cast<float>(pixelSize) / static_cast<float>(unitsPerEm_);
}

// Each figure is rounded by itself from font units: with ascender 1900, descender -500 and 2048
// units per em at 16 pixels, ascent is 15, descent -3 and height 19, not 18.
Font::Metrics Font::metrics(int pixelSize) const {
  const double perUnit = static_cast<double>(pixelSize) / unitsPerEm_;
  Metrics m;
  m.ascent = ceilPixels(ascender_ * perUnit);
  m.descent = ceilPixels(descender_ * perUnit);
  m.height = ceilPixels((ascender_ - descender_) * perUnit);
  m.lineSkip = ceilPixels((ascender_ - descender_ + lineGap_) * perUnit);
  return m;
}

int Font::glyphIndex(std::uint32_t codepoint) const {
  return stbtt_FindGlyphIndex(info_.get(), static_cast<int>(codepoint));
}

int Font::advance(int glyph, int pixelSize) const {
  int advance = 0;
  int bearing = 0;
  stbtt_GetGlyphHMetrics(info_.get(), glyph, &advance, &bearing);
  return static_cast<int>(std::lround(advance * static_cast<double>(scale(pixelSize))));
}

Font::Box Font::box(int glyph, int pixelSize) const {
  Box b;
  const float s = scale(pixelSize);
  stbtt_GetGlyphBitmapBox(info_.get(), glyph, s, s, &b.x0, &b.y0, &b.x1, &b.y1);
  return b;
}

// Uses the same scale as box(), so a buffer of the box's width and height fits the ink.
void Font::rasterize(int glyph, int pixelSize, std::uint8_t* out, int width, int height,
                     int stride) const {
  const float s = scale(pixelSize);
  stbtt_MakeGlyphBitmap(info_.get(), out, width, height, stride, s, s, glyph);
}

}  // namespace render
