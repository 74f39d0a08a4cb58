/*
 * Draws texts with SDL_ttf and keeps the resulting textures by owner and slot. get() renders a
 * place again only when its text or style differs, and stamps it with the current generation;
 * sweep() drops the entries without that stamp and starts the next one. So sweep() belongs after a
 * frame's last get(). Fonts are opened per pixel size on first use, all from one copy of the file
 * in memory.
 */
#include "preview/text_cache.h"

#include <algorithm>
#include <stdexcept>

#include "host/folder_assets.h"
#include "platform/assets.h"

namespace preview {

namespace {

int wrappedAlign(engine::TextAlign align) {
  switch (align) {
    case engine::TextAlign::Left:
      return TTF_WRAPPED_ALIGN_LEFT;
    case engine::TextAlign::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
    case engine::TextAlign::Center:
      break;
  }
  return TTF_WRAPPED_ALIGN_CENTER;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
  const host::FolderAssets fonts(kFontFolder);
  auto file = fonts.read(kFontFile, platform::kMaxFontBytes);
  if (!file) {
    const bool missing = file.error().failure == engine::FileFailure::Missing;
    throw std::runtime_error(missing ? "font not found: " + fonts.path(kFontFile) +
                                           " (install the Debian package fonts-dejavu-core)"
                                     : "cannot read the font: " + file.error().message);
  }
  fontFile_ = std::move(file).value();
  if (TTF_Init() != 0) throw std::runtime_error(std::string("font engine: ") + TTF_GetError());
  // Opens one size now, so that a damaged font fails here and not at the first text. The
  // destructor does not run after a throw, hence the TTF_Quit, with the error copied before it.
  if (!font(36)) {
    const std::string error = TTF_GetError();
    TTF_Quit();
    throw std::runtime_error("cannot read the font " + fonts.path(kFontFile) + ": " + error);
  }
}

TextCache::~TextCache() {
  entries_.clear();
  // Fonts must be closed before TTF_Quit, and the members' own destruction would come after it.
  fonts_.clear();
  TTF_Quit();
}

TTF_Font* TextCache::font(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 4, 400);
  auto it = fonts_.find(pixelSize);
  if (it == fonts_.end()) {
    // The font reads the file's bytes in place; closing it closes its view of them.
    SDL_RWops* bytes = SDL_RWFromConstMem(fontFile_.data(), static_cast<int>(fontFile_.size()));
    // A failed open is stored as a null font, so that size is not tried again.
    it = fonts_.emplace(pixelSize, FontPtr(TTF_OpenFontRW(bytes, 1, pixelSize))).first;
  }
  return it->second.get();
}

RenderedText TextCache::get(const void* owner, int slot, const std::string& text,
                            const TextStyle& style) {
  Entry& entry = entries_[{owner, slot}];
  // A new entry has `used` 0 while generations start at 1, so 0 means not rendered yet.
  if (!entry.used || entry.text != text || !(entry.style == style)) {
    entry.text = text;
    entry.style = style;
    render(entry);
  }
  entry.used = generation_;
  return RenderedText{entry.texture.get(), entry.width, entry.height};
}

void TextCache::render(Entry& entry) {
  // Cleared first, so each early return below leaves an entry with no texture and size 0 x 0.
  entry.texture.reset();
  entry.width = entry.height = 0;
  TTF_Font* f = font(entry.style.pixelSize);
  if (!f || entry.text.empty()) return;
  // The alignment is a setting of the font, which texts of the same size share, so it is set
  // before each rendering.
  TTF_SetFontWrappedAlign(f, wrappedAlign(entry.style.align));
  const SDL_Color white{255, 255, 255, 255};
  // A text that fits on one line is drawn as one, at its own width; wrapped drawing makes every
  // text as wide as the wrapping width.
  int oneLine = 0;
  const bool fits = entry.text.find('\n') == std::string::npos &&
                    TTF_SizeUTF8(f, entry.text.c_str(), &oneLine, nullptr) == 0 &&
                    oneLine <= entry.style.wrapWidth;
  SurfacePtr surface(fits ? TTF_RenderUTF8_Blended(f, entry.text.c_str(), white)
                          : TTF_RenderUTF8_Blended_Wrapped(
                                f, entry.text.c_str(), white,
                                static_cast<Uint32>(std::max(entry.style.wrapWidth, 0))));
  if (!surface) return;
  entry.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (!entry.texture) return;
  SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
  entry.width = surface->w;
  entry.height = surface->h;
}

void TextCache::sweep() {
  // An entry stamped 5 survives the sweep of generation 5, but goes at the next one unless get()
  // has stamped it 6.
  std::erase_if(entries_, [this](const auto& e) { return e.second.used != generation_; });
  ++generation_;
}

}  // namespace preview
