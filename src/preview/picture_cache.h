#pragma once

#include <SDL.h>

#include <filesystem>
#include <map>
#include <string>

#include "preview/sdl_handles.h"

namespace preview {

// The app's pictures (`<content>/pictures/<name>.png`) as textures of one renderer, each loaded
// once. A picture that is missing or unreadable is reported once on standard error and then
// drawn as nothing, so its image shows its colour only.
class PictureCache {
 public:
  PictureCache(SDL_Renderer* renderer, std::filesystem::path contentDir);

  // The picture's texture, or nullptr when it cannot be had.
  SDL_Texture* get(const std::string& name);

 private:
  SDL_Renderer* renderer_;
  std::filesystem::path pictures_;
  std::map<std::string, TexturePtr, std::less<>> textures_;
};

}  // namespace preview
