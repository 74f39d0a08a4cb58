#pragma once

#include <string_view>
#include <vector>

#include "engine/ui.h"
#include "render/font.h"

namespace render {

struct TextStyle {
  int pixelSize = 36;
  int wrapWidth = 0;  // pixels; lines break at spaces to fit
  engine::TextAlign align = engine::TextAlign::Center;
  bool operator==(const TextStyle&) const = default;
};

// One glyph of a laid-out text: its pen position on its line's baseline, in whole pixels from
// the block's top-left corner.
struct PlacedGlyph {
  int glyph = 0;
  int x = 0;
  int baseline = 0;
};

// A text laid out in a block of lines; the block is what gets placed in a rectangle.
struct TextBlock {
  int width = 0;
  int height = 0;
  int pixelSize = 0;
  std::vector<PlacedGlyph> glyphs;
};

// Lays out UTF-8 text as the common desktop text libraries do, so that screens keep their look:
// a text without line breaks that fits the wrapping width is one line, as wide as its ink and
// pen; any other breaks at line feeds and, to fit the wrapping width, after the last space that
// fits (inside a word when none does). Lines are a line skip apart and aligned in a block as wide
// as the wrapping width. Glyphs advance by whole pixels, without kerning (as those libraries draw
// this font).
TextBlock layOutText(const Font& font, std::string_view utf8, const TextStyle& style);

}  // namespace render
