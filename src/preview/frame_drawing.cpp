#include "preview/frame_drawing.h"

#include <stdexcept>

#include "host/folder_assets.h"
#include "preview/extras_drawing.h"

namespace preview {

FrameDrawing::FrameDrawing(const std::filesystem::path& contentDir) {
  auto loaded = render::Resources::fromContent(host::FolderAssets(contentDir.string()));
  if (!loaded) throw std::runtime_error(loaded.error().message);
  resources_ = std::move(loaded).value();
  renderer_ = std::make_unique<render::Renderer>(*resources_);
  drawing_ = std::make_unique<screen::AppDrawing>(*resources_);
}

FrameDrawing::~FrameDrawing() = default;

bool FrameDrawing::drawIfChanged(const engine::Runtime& runtime, const Extras& extras,
                                 const screen::Viewport& viewport, render::Rgba surround,
                                 const render::Target& target) {
  drawSimulatedScreen(*drawing_, runtime, extras, viewport, surround, list_);
  return renderer_->drawIfChanged(list_, target);
}

}  // namespace preview
