#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "engine/ui.h"
#include "platform/bytes.h"
#include "preview/sdl_handles.h"

namespace preview {

// The font every text is drawn in (Debian package fonts-dejavu-core): a file of the system's
// fonts folder, read as an asset of that folder.
inline constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu";
inline constexpr const char* kFontFile = "DejaVuSans.ttf";

struct TextStyle {
  int pixelSize = 36;
  int wrapWidth = 0;  // pixels; lines break at spaces to fit
  engine::TextAlign align = engine::TextAlign::Center;
  bool operator==(const TextStyle&) const = default;
};

// A text drawn in white, to be tinted with its colour when copied; texture is nullptr when there
// is nothing to draw.
struct RenderedText {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
};

// Texts rendered into textures of one renderer, kept while they are drawn from frame to frame:
// each drawing place (an owner and a slot) keeps its last text and renders again only when the
// text or its style changed, so a steady screen renders no glyphs.
class TextCache {
 public:
  // Throws std::runtime_error when the font is missing or unreadable.
  explicit TextCache(SDL_Renderer* renderer);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  RenderedText get(const void* owner, int slot, const std::string& text, const TextStyle& style);
  // Drops the texts that were not asked for since the previous sweep.
  void sweep();

 private:
  struct Entry {
    std::string text;
    TextStyle style;
    TexturePtr texture;
    int width = 0;
    int height = 0;
    std::uint64_t used = 0;
  };

  TTF_Font* font(int pixelSize);
  void render(Entry& entry);

  SDL_Renderer* renderer_;
  // The font file's bytes, which every size of the font reads from while it is open.
  platform::Bytes fontFile_;
  std::map<int, FontPtr> fonts_;
  std::map<std::pair<const void*, int>, Entry> entries_;
  std::uint64_t generation_ = 1;
};

}  // namespace preview
