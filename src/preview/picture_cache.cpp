#include "preview/picture_cache.h"

#include <SDL_image.h>

#include <cstdio>

namespace preview {

PictureCache::PictureCache(SDL_Renderer* renderer, std::filesystem::path contentDir)
    : renderer_(renderer), pictures_(std::move(contentDir) / "pictures") {}

SDL_Texture* PictureCache::get(const std::string& name) {
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second.get();
  const std::filesystem::path file = pictures_ / (name + ".png");
  SurfacePtr surface(IMG_Load(file.c_str()));
  TexturePtr texture;
  if (surface) texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (texture) {
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
  } else {
    std::fprintf(stderr, "preview: picture \"%s\" not drawn (%s): %s\n", name.c_str(), file.c_str(),
                 surface ? SDL_GetError() : IMG_GetError());
  }
  return textures_.emplace(name, std::move(texture)).first->second.get();
}

}  // namespace preview
