/*
 * Decodes the PNG pictures once and hands out textures already scaled and tinted, and makes
 * translucent rectangles as textures in the same way. A picture goes from file bytes to an
 * ARGB8888 surface kept under its name, and from there to one texture per size and colour. Both
 * caches stamp an entry with the current generation when it is asked for, and `sweep` erases
 * entries with an older stamp before starting a new generation. The caches own the textures, so a
 * returned pointer must not be kept across a sweep.
 */
#include "preview/picture_cache.h"

#include <SDL_image.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace preview {

namespace {

constexpr std::string_view kExtension = ".png";

std::uint32_t argb(SDL_Color c) {
  return (std::uint32_t{c.a} << 24) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) |
         std::uint32_t{c.b};
}

// The pitch counts bytes and may exceed four times the width, so the offset is added before the
// cast to 32-bit pixels.
Uint32* row(SDL_Surface& s, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s.pixels) + y * s.pitch);
}

bool opaque(SDL_Surface& s) {
  for (int y = 0; y < s.h; ++y) {
    const Uint32* pixels = row(s, y);
    for (int x = 0; x < s.w; ++x) {
      if ((pixels[x] >> 24) != 0xff) return false;
    }
  }
  return true;
}

// Multiplies every channel of an ARGB8888 surface by the colour's, as a tinted image draws.
void tint(SDL_Surface& s, SDL_Color c) {
  // Adding 127 rounds to the nearest value: 3 * 128 gives (384 + 127) / 255 = 2, where plain
  // division would give 1. A factor of 255 leaves the channel unchanged.
  const auto times = [](Uint32 channel, Uint8 factor) { return (channel * factor + 127) / 255; };
  for (int y = 0; y < s.h; ++y) {
    Uint32* pixels = row(s, y);
    for (int x = 0; x < s.w; ++x) {
      const Uint32 p = pixels[x];
      pixels[x] = (times(p >> 24, c.a) << 24) | (times((p >> 16) & 0xff, c.r) << 16) |
                  (times((p >> 8) & 0xff, c.g) << 8) | times(p & 0xff, c.b);
    }
  }
}

}  // namespace

PictureCache::PictureCache(SDL_Renderer* renderer, const platform::Assets& content)
    : renderer_(renderer), content_(content) {
  // Every picture file is read now, so that no frame waits for the disk when a scene shows one.
  for (const std::string& file : content_.list("pictures")) {
    // The strict comparison skips a file called just ".png", which would leave an empty name.
    if (file.size() > kExtension.size() && file.ends_with(kExtension)) {
      source(file.substr(0, file.size() - kExtension.size()));
    }
  }
}

const PictureCache::Source& PictureCache::source(const std::string& name) {
  auto it = sources_.find(name);
  if (it != sources_.end()) return it->second;
  const std::string file = "pictures/" + name + std::string(kExtension);
  Source source;
  auto bytes = content_.read(file, platform::kMaxPictureBytes);
  SurfacePtr loaded;
  if (bytes) {
    // The stream reads straight from `bytes`, so decoding has to finish while that buffer is
    // alive.
    loaded.reset(IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())),
                             /*freesrc=*/1));
  }
  if (loaded) {
    // The alpha scan and the tinting both read 32-bit pixels with alpha in the top byte, whatever
    // format the file had.
    source.surface.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  }
  if (source.surface) {
    source.opaque = opaque(*source.surface);
  } else {
    // The failing step picks the message: reading the file, converting a decoded surface, or
    // decoding.
    const std::string why = !bytes   ? bytes.error().message
                            : loaded ? SDL_GetError()
                                     : IMG_GetError();
    std::fprintf(stderr, "preview: picture \"%s\" not drawn (%s): %s\n", name.c_str(), file.c_str(),
                 why.c_str());
  }
  // A failed picture is stored too, with a null surface, so later calls neither read the file nor
  // report it again.
  return sources_.emplace(name, std::move(source)).first->second;
}

bool PictureCache::size(const std::string& name, int& width, int& height) {
  const Source& src = source(name);
  if (!src.surface) return false;
  width = src.surface->w;
  height = src.surface->h;
  return true;
}

PreparedPicture PictureCache::get(const std::string& name, int width, int height, SDL_Color color) {
  const Source& src = source(name);
  if (!src.surface || width <= 0 || height <= 0) return {};
  auto it = prepared_.find(KeyView(name, width, height, argb(color)));
  if (it == prepared_.end()) {
    Prepared prepared;
    SurfacePtr scaled(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (scaled && SDL_SoftStretchLinear(src.surface.get(), nullptr, scaled.get(), nullptr) == 0) {
      if (argb(color) != 0xffffffff) tint(*scaled, color);
      prepared.texture.reset(SDL_CreateTextureFromSurface(renderer_, scaled.get()));
      // A translucent tint makes even an opaque picture need blending.
      prepared.blend = !src.opaque || color.a != 255;
      if (prepared.texture) {
        SDL_SetTextureBlendMode(prepared.texture.get(),
                                prepared.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      }
    }
    it = prepared_.emplace(Key(name, width, height, argb(color)), std::move(prepared)).first;
  }
  it->second.used = generation_;
  return PreparedPicture{it->second.texture.get(), it->second.blend};
}

// An entry last used in generation 7 survives the sweep that ends 7; if nobody asks for it in 8,
// the next sweep erases it.
void PictureCache::sweep() {
  std::erase_if(prepared_, [this](const auto& e) { return e.second.used != generation_; });
  ++generation_;
}

SDL_Texture* TranslucentFills::get(int width, int height, SDL_Color color) {
  Fill& fill = fills_[std::make_tuple(width, height, argb(color))];
  if (!fill.texture) {
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    // SDL_FillRect stores the colour without blending, so its alpha reaches the texture intact.
    if (surface && SDL_FillRect(surface.get(), nullptr, argb(color)) == 0) {
      fill.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
      if (fill.texture) SDL_SetTextureBlendMode(fill.texture.get(), SDL_BLENDMODE_BLEND);
    }
  }
  fill.used = generation_;
  return fill.texture.get();
}

void TranslucentFills::sweep() {
  std::erase_if(fills_, [this](const auto& e) { return e.second.used != generation_; });
  ++generation_;
}

}  // namespace preview
