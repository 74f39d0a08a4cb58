#include "preview/screenshotter.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

#include "preview/painter.h"
#include "preview/png_writer.h"
#include "preview/sdl_handles.h"

namespace preview {

// The surface, its software renderer and the painter with its textures, which belong to that
// renderer: made and dropped together.
struct Screenshotter::Target {
  SurfacePtr surface;
  RendererPtr renderer;
  std::unique_ptr<Painter> painter;

  Target(const std::filesystem::path& contentDir, int width, int height) {
    if (width <= 0 || height <= 0) {
      throw std::runtime_error("screenshot size must be positive, not " + std::to_string(width) +
                               "x" + std::to_string(height));
    }
    surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) throw std::runtime_error(std::string("screenshot surface: ") + SDL_GetError());
    renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) throw std::runtime_error(std::string("screenshot renderer: ") + SDL_GetError());
    painter = std::make_unique<Painter>(renderer.get(), contentDir, surface.get());
  }
  ~Target() {
    // The painter's textures go before their renderer, the renderer before its surface.
    painter.reset();
    renderer.reset();
  }
};

Screenshotter::Screenshotter(std::filesystem::path contentDir, int screenWidth, int screenHeight)
    : contentDir_(std::move(contentDir)),
      width_(screenWidth),
      height_(screenHeight),
      target_(std::make_unique<Target>(contentDir_, screenWidth, screenHeight)) {}

Screenshotter::~Screenshotter() = default;

void Screenshotter::resize(int screenWidth, int screenHeight) {
  if (screenWidth == width_ && screenHeight == height_) return;
  auto target = std::make_unique<Target>(contentDir_, screenWidth, screenHeight);
  target_ = std::move(target);
  width_ = screenWidth;
  height_ = screenHeight;
}

const SDL_Surface& Screenshotter::render(const engine::Runtime& runtime, const Extras& extras) {
  target_->painter->paint(runtime, extras, Viewport{width_, height_, 1.0f, 0, 0});
  SDL_RenderFlush(target_->renderer.get());
  return *target_->surface;
}

void Screenshotter::save(const engine::Runtime& runtime, const Extras& extras,
                         const std::filesystem::path& pngFile) {
  writeFile(png_.encode(render(runtime, extras)), pngFile);
}

}  // namespace preview
