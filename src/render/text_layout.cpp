/*
 * Turns UTF-8 into positioned glyphs in two stages. The text is decoded to codepoints and measured
 * as one line, which is placed at once if it has no line feed and fits. Otherwise a loop cuts it
 * into codepoint ranges, using the measurer to count how many glyphs fit, and a second pass
 * measures each range again and places it by alignment. Measuring and placing both round the pen
 * down, so the extents match what is drawn.
 */
#include "render/text_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace render {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

// Malformed input never fails: a bad byte becomes one replacement character and decoding resumes
// at the byte after it.
std::vector<std::uint32_t> decodeUtf8(std::string_view text) {
  std::vector<std::uint32_t> out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    int length = byte < 0x80         ? 1
                 : (byte >> 5) == 6  ? 2
                 : (byte >> 4) == 14 ? 3
                 : (byte >> 3) == 30 ? 4
                                     : 0;
    // This also catches a sequence cut off by the end of the text, so the loop below never reads
    // past it.
    if (length == 0 || i + length > text.size()) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte. For C3 A9 the length is 2, C3 & 1F gives
    // 3, and (3 << 6) | 29 gives E9.
    std::uint32_t cp = length == 1 ? byte : byte & (0x7F >> length);
    bool valid = true;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (next & 0x3F);
    }
    out.push_back(valid ? cp : kReplacement);
    // A broken sequence advances by one byte, not by its claimed length, so C3 41 gives a
    // replacement and then the letter A.
    i += valid ? length : 1;
  }
  return out;
}

bool isDelimiter(std::uint32_t c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// One line's glyphs and extent, measured as a line is drawn: the pen starts at 0, each glyph's
// ink starts at its pen position rounded down.
struct Line {
  std::vector<std::pair<int, float>> glyphs;  // glyph, pen position
  int minX = 0;
  int maxX = 0;
  int minY = 0;
  int maxY = 0;
  int width() const { return maxX - minX; }
};

// Keeps a reference to the font, so it must not outlive it.
class Measurer {
 public:
  Measurer(const Font& font, int pixelSize)
      : font_(font), size_(pixelSize), metrics_(font.metrics(pixelSize)) {}

  const Font::Metrics& metrics() const { return metrics_; }

  // The line of codepoints [first, last). With `fitWidth`, stops at the first glyph that makes
  // the line fitWidth or wider, and `fitting` says how many fit before it.
  Line measure(const std::uint32_t* first, const std::uint32_t* last, int fitWidth = 0,
               int* fitting = nullptr) const {
    Line line;
    line.maxY = metrics_.height;
    float pen = 0.0f;
    int count = 0;
    for (const std::uint32_t* c = first; c != last; ++c) {
      const int glyph = font_.glyphIndex(*c);
      const Font::Box box = font_.box(glyph, size_);
      const int left = static_cast<int>(std::floor(pen)) + box.x0;
      line.glyphs.emplace_back(glyph, pen);
      pen += static_cast<float>(font_.advance(glyph, size_));
      line.minX = std::min(line.minX, left);
      line.maxX = std::max(line.maxX, left + (box.x1 - box.x0));
      line.minY = std::min(line.minY, metrics_.ascent + box.y0);
      line.maxY = std::max(line.maxY, metrics_.ascent + box.y1);
      if (fitting) {
        // The pen counts as well as the ink, so a trailing space takes up room. A glyph that
        // brings the line to exactly fitWidth does not fit, whereas layOutText() accepts a whole
        // text of exactly the wrapping width as one line.
        const int width = std::max(line.maxX, static_cast<int>(std::floor(pen))) - line.minX;
        if (width >= fitWidth) break;
        ++count;
      }
    }
    line.maxX = std::max(line.maxX, static_cast<int>(std::floor(pen)));
    if (fitting) *fitting = count;
    return line;
  }

 private:
  const Font& font_;
  int size_;
  Font::Metrics metrics_;
};

void place(const Line& line, int xStart, int yStart, int ascent, TextBlock& block) {
  for (const auto& [glyph, pen] : line.glyphs) {
    block.glyphs.push_back(
        PlacedGlyph{glyph, xStart + static_cast<int>(std::floor(pen)), yStart + ascent});
  }
}

}  // namespace

TextBlock layOutText(const Font& font, std::string_view utf8, const TextStyle& style) {
  TextBlock block;
  block.pixelSize = style.pixelSize;
  const std::vector<std::uint32_t> text = decodeUtf8(utf8);
  if (text.empty()) return block;
  const Measurer measurer(font, style.pixelSize);
  const Font::Metrics& m = measurer.metrics();
  const std::uint32_t* begin = text.data();
  const std::uint32_t* end = begin + text.size();

  const Line whole = measurer.measure(begin, end);
  const bool hasBreak = std::find(begin, end, std::uint32_t{'\n'}) != end;
  if (!hasBreak && whole.width() <= style.wrapWidth) {
    block.width = whole.width();
    block.height = whole.maxY - whole.minY;
    // The minimums are zero or less, so this shifts the ink into the block: with minX at -2, the
    // pen starts at x = 2.
    place(whole, -whole.minX, -whole.minY, m.ascent, block);
    return block;
  }

  // Lines as [first, last) ranges; a line feed ends its line and belongs to none.
  const int wrap = std::max(style.wrapWidth, 0);
  std::vector<std::pair<const std::uint32_t*, const std::uint32_t*>> lines;
  for (const std::uint32_t* at = begin; at != end;) {
    int fit = 0;
    // Only the count is used here; the line is measured again once its end is known.
    measurer.measure(at, end, wrap, &fit);
    // With a positive wrap at least one glyph is taken, however wide it is. A fit of 0 means no
    // limit, as count is already 1 at its first comparison with fit; that is how a wrap of 0
    // breaks at line feeds alone.
    if (wrap > 0) fit = std::max(fit, 1);
    const std::uint32_t* lineStart = at;
    const std::uint32_t* lineEnd = nullptr;
    const std::uint32_t* afterDelimiter = nullptr;
    int count = 0;
    while (at != end) {
      const std::uint32_t c = *at++;
      ++count;
      if (wrap > 0 ? isDelimiter(c) : c == '\n') {
        afterDelimiter = at;
        // When wrapping, a carriage return ends the line just as a line feed does.
        if (c == '\n' || c == '\r') {
          lineEnd = at - 1;
          break;
        }
      }
      if (count == fit) break;
    }
    if (!lineEnd) {
      // Cut after the last delimiter, or inside the word when there is none.
      if (afterDelimiter && at != end) at = afterDelimiter;
      lineEnd = at;
    }
    lines.emplace_back(lineStart, lineEnd);
  }

  block.width = lines.size() > 1 ? wrap : std::min(wrap, whole.width());
  const int rowHeight = std::max(whole.maxY - whole.minY, m.lineSkip);
  // The first row takes the full row height and each further one a line skip: three lines with a
  // row height of 44 and a skip of 42 give 128.
  block.height = rowHeight + m.lineSkip * static_cast<int>(lines.size() - 1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line line = measurer.measure(lines[i].first, lines[i].second);
    int x = line.minX < 0 ? -line.minX : 0;
    const int y = (line.minY < 0 ? -line.minY : 0) + static_cast<int>(i) * m.lineSkip;
    if (style.align == engine::TextAlign::Right) {
      x += block.width - line.width();
    } else if (style.align == engine::TextAlign::Center) {
      // The halves are rounded down separately: a 51-pixel line in a 100-pixel block moves by 50 -
      // 25 = 25, where halving the difference would give 24.
      x += block.width / 2 - line.width() / 2;
    }
    place(line, x, y, m.ascent, block);
  }
  return block;
}

}  // namespace render
