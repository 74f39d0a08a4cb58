/*
 * Turns a runtime's state into an RGBA picture or a PNG file without a window. The constructor
 * builds a Device, which loads the resources, opens a headless context and makes a renderer and a
 * framebuffer of the screen's size. Each shot makes that context current, fills the draw list,
 * draws it into the framebuffer and reads the pixels back into a buffer that later shots reuse.
 * Work on the context runs under a KeepCurrentContext, so the caller's own context comes back on
 * return or throw.
 */
#include "preview/screenshotter.h"

#include <stdexcept>
#include <string>

#include "host/folder_assets.h"
#include "preview/extras_drawing.h"
#include "render/draw_list.h"
#include "render/headless_context.h"
#include "render/renderer.h"
#include "render/resources.h"

namespace preview {

namespace {

void checkSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    throw std::runtime_error("screenshot size must be positive, not " + std::to_string(width) +
                             "x" + std::to_string(height));
  }
}

}  // namespace

// The headless context and everything made in it, made and dropped together: the renderer's
// device objects and the framebuffer go while their context is current.
struct Screenshotter::Device {
  // Declared first so that it is destroyed last; likewise the resources outlive the renderer and
  // the drawing built on them.
  std::unique_ptr<render::HeadlessContext> context;
  std::unique_ptr<render::Resources> resources;
  std::unique_ptr<render::Renderer> renderer;
  std::unique_ptr<screen::AppDrawing> drawing;
  std::unique_ptr<render::OffscreenFramebuffer> framebuffer;
  render::DrawList list;

  Device(const std::filesystem::path& contentDir, int width, int height) {
    auto loaded = render::Resources::fromContent(host::FolderAssets(contentDir.string()));
    if (!loaded) throw std::runtime_error(loaded.error().message);
    resources = std::move(loaded).value();
    auto made = render::HeadlessContext::create();
    if (!made) throw std::runtime_error(made.error().message);
    context = std::move(made).value();
    renderer = std::make_unique<render::Renderer>(*resources);
    renderer->contextReady();
    drawing = std::make_unique<screen::AppDrawing>(*resources);
    framebuffer = std::make_unique<render::OffscreenFramebuffer>(width, height);
  }
  ~Device() {
    // Members are destroyed only after this body, so the framebuffer is released by hand while the
    // context is known to be current.
    if (context && context->makeCurrent()) {
      framebuffer.reset();
      renderer->contextClosing();
    } else if (renderer) {
      renderer->contextLost();
    }
  }
};

Screenshotter::Screenshotter(const std::filesystem::path& contentDir, int screenWidth,
                             int screenHeight)
    : width_(screenWidth), height_(screenHeight) {
  checkSize(screenWidth, screenHeight);
  const render::KeepCurrentContext keep;
  device_ = std::make_unique<Device>(contentDir, screenWidth, screenHeight);
}

Screenshotter::~Screenshotter() {
  const render::KeepCurrentContext keep;
  // Reset by hand: the member's own destruction would come after `keep` is gone, too late to
  // restore the caller's context.
  device_.reset();
}

void Screenshotter::resize(int screenWidth, int screenHeight) {
  if (screenWidth == width_ && screenHeight == height_) return;
  checkSize(screenWidth, screenHeight);
  const render::KeepCurrentContext keep;
  // Comes before the old framebuffer is dropped, so a failure here leaves the size and the
  // framebuffer as they were.
  if (auto current = device_->context->makeCurrent(); !current) {
    throw std::runtime_error(current.error().message);
  }
  device_->framebuffer.reset();
  device_->framebuffer = std::make_unique<render::OffscreenFramebuffer>(screenWidth, screenHeight);
  width_ = screenWidth;
  height_ = screenHeight;
}

const Pixels& Screenshotter::render(const engine::Runtime& runtime, const Extras& extras) {
  const render::KeepCurrentContext keep;
  if (auto current = device_->context->makeCurrent(); !current) {
    throw std::runtime_error(current.error().message);
  }
  drawSimulatedScreen(*device_->drawing, runtime, extras,
                      screen::Viewport{width_, height_, 1.0f, 0, 0, width_, height_},
                      render::Rgba{0, 0, 0, 255}, device_->list);
  device_->framebuffer->bind();
  const render::Target target{width_, height_, true};
  device_->renderer->draw(device_->list, target);
  device_->renderer->readPixels(target, pixels_.rgba);
  pixels_.width = width_;
  pixels_.height = height_;
  return pixels_;
}

void Screenshotter::save(const engine::Runtime& runtime, const Extras& extras,
                         const std::filesystem::path& pngFile) {
  // Goes through render(), so a reference that an earlier render() returned shows this shot
  // afterwards.
  writeFile(png_.encode(render(runtime, extras)), pngFile);
}

}  // namespace preview
