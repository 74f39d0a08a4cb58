#pragma once

#include <SDL.h>

#include <memory>

namespace preview {

// Owning handles of SDL objects, released by their own SDL function.
struct SdlRelease {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_GLContext c) const { SDL_GL_DeleteContext(c); }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlRelease>;
using GlContextPtr = std::unique_ptr<void, SdlRelease>;

}  // namespace preview
