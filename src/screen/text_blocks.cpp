/*
 * Keeps one laid-out block per owner and slot, stamping it with the current generation on each
 * request; a sweep erases the entries without that stamp and opens the next generation.
 */
#include "screen/text_blocks.h"

#include <algorithm>

namespace screen {

const render::TextBlock& TextBlocks::get(const void* owner, int slot, const std::string& text,
                                         const render::TextStyle& style) {
  Entry& entry = entries_[{owner, slot}];
  // `used` is 0 only in an entry just made, as generations start at 1, so even an empty text gets
  // its first layout.
  if (!entry.used || entry.text != text || !(entry.style == style)) {
    entry.text = text;
    // Kept as asked for, not clamped: a size of 500 then matches on the next request and is not
    // laid out again at 400.
    entry.style = style;
    // Sizes beyond these are not text a screen shows.
    render::TextStyle clamped = style;
    clamped.pixelSize = std::clamp(style.pixelSize, 4, 400);
    entry.block = render::layOutText(font_, text, clamped);
  }
  entry.used = generation_;
  return entry.block;
}

void TextBlocks::sweep() {
  std::erase_if(entries_, [this](const auto& e) { return e.second.used != generation_; });
  ++generation_;
}

}  // namespace screen
