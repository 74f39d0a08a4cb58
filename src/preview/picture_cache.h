#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/assets.h"
#include "preview/sdl_handles.h"

namespace preview {

// A picture ready to be copied as it is: `blend` when it has transparent pixels.
struct PreparedPicture {
  SDL_Texture* texture = nullptr;
  bool blend = false;
};

// The app's pictures (the assets `pictures/<name>.png`) as textures of one renderer. Each file is
// read once, all of them when the cache is made, and each picture is prepared once for every size
// and colour it is drawn with: scaled, and tinted by the colour, so that drawing it is a plain
// copy. (Scaling or tinting in software on every frame costs many times the rest of a frame.) A
// picture that is missing or unreadable is reported once on standard error and then drawn as
// nothing, so its image shows its colour only.
class PictureCache {
 public:
  // `content` outlives the cache.
  PictureCache(SDL_Renderer* renderer, const platform::Assets& content);

  // The picture scaled to width x height and tinted by `color`; no texture when it cannot be had.
  PreparedPicture get(const std::string& name, int width, int height, SDL_Color color);
  // The picture's own size in pixels; false when it cannot be read.
  bool size(const std::string& name, int& width, int& height);
  // Drops the prepared pictures that were not asked for since the previous sweep.
  void sweep();

 private:
  struct Source {
    SurfacePtr surface;  // ARGB8888, or null when the file could not be read
    bool opaque = false;
  };
  struct Prepared {
    TexturePtr texture;
    bool blend = false;
    std::uint64_t used = 0;
  };
  using Key = std::tuple<std::string, int, int, std::uint32_t>;
  using KeyView = std::tuple<std::string_view, int, int, std::uint32_t>;
  // Orders keys by a view of their name, so that looking a picture up copies no name.
  struct KeyOrder {
    using is_transparent = void;
    static KeyView view(const KeyView& key) { return key; }
    static KeyView view(const Key& key) {
      return {std::get<0>(key), std::get<1>(key), std::get<2>(key), std::get<3>(key)};
    }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return view(a) < view(b);
    }
  };

  const Source& source(const std::string& name);

  SDL_Renderer* renderer_;
  const platform::Assets& content_;
  std::map<std::string, Source, std::less<>> sources_;
  std::map<Key, Prepared, KeyOrder> prepared_;
  std::uint64_t generation_ = 1;
};

// Fills in colours that are not opaque, as ready-made textures of one renderer: a software
// renderer blends a copied texture several times faster than a filled rectangle.
class TranslucentFills {
 public:
  explicit TranslucentFills(SDL_Renderer* renderer) : renderer_(renderer) {}

  // A texture of width x height in `color`, to be copied with blending; nullptr on failure.
  SDL_Texture* get(int width, int height, SDL_Color color);
  void sweep();

 private:
  struct Fill {
    TexturePtr texture;
    std::uint64_t used = 0;
  };
  SDL_Renderer* renderer_;
  std::map<std::tuple<int, int, std::uint32_t>, Fill> fills_;
  std::uint64_t generation_ = 1;
};

}  // namespace preview
