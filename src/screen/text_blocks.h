#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "render/font.h"
#include "render/text_layout.h"

namespace screen {

// Texts laid out into blocks of glyphs, kept while they are drawn from frame to frame: each
// drawing place (an owner and a slot) keeps its last text and lays it out again only when the
// text or its style changed, so a steady screen lays out nothing and allocates nothing.
class TextBlocks {
 public:
  explicit TextBlocks(const render::Font& font) : font_(font) {}

  const render::TextBlock& get(const void* owner, int slot, const std::string& text,
                               const render::TextStyle& style);
  // Drops the texts that were not asked for since the previous sweep.
  void sweep();

 private:
  struct Entry {
    std::string text;
    render::TextStyle style;
    render::TextBlock block;
    std::uint64_t used = 0;
  };

  const render::Font& font_;
  std::map<std::pair<const void*, int>, Entry> entries_;
  std::uint64_t generation_ = 1;
};

}  // namespace screen
