#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace preview {

// Owning handles of SDL objects, released by their own SDL function.
struct SdlRelease {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlRelease>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlRelease>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlRelease>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlRelease>;
using FontPtr = std::unique_ptr<TTF_Font, SdlRelease>;

}  // namespace preview
