/*
 * Builds each frame's draw list from the app's screen, the extras and the tool panels, then leaves
 * it to the renderer to decide whether the target needs drawing. The list is a member, used again
 * from frame to frame.
 */
#include "preview/frame_drawing.h"

#include <stdexcept>

#include "host/folder_assets.h"
#include "preview/extras_drawing.h"

namespace preview {

namespace {

std::unique_ptr<render::Resources> contentResources(const std::filesystem::path& contentDir) {
  auto loaded = render::Resources::fromContent(host::FolderAssets(contentDir.string()));
  // Turns the loader's error value into an exception, as a constructor has no result to return it
  // in.
  if (!loaded) throw std::runtime_error(loaded.error().message);
  return std::move(loaded).value();
}

}  // namespace

FrameDrawing::FrameDrawing(const std::filesystem::path& contentDir)
    : FrameDrawing(contentResources(contentDir)) {}

FrameDrawing::FrameDrawing(std::unique_ptr<render::Resources> resources)
    : resources_(std::move(resources)) {
  // These three are built on *resources_, which is declared before them and so is destroyed after
  // them.
  renderer_ = std::make_unique<render::Renderer>(*resources_);
  drawing_ = std::make_unique<screen::AppDrawing>(*resources_);
  panels_ = std::make_unique<ToolPanels>(*resources_);
}

FrameDrawing::~FrameDrawing() = default;

bool FrameDrawing::drawIfChanged(const engine::Runtime& runtime, const Extras& extras,
                                 const screen::Viewport& viewport, render::Rgba surround,
                                 const render::Target& target, const ToolOverlay& overlay) {
  // One reference, held in the function without an allocation: a steady frame allocates nothing.
  const auto drawPanels = [&](render::DrawList& list) {
    // Panels are laid out to the target's size, not the phone's screen.
    panels_->draw(overlay, target.width, target.height, list);
  };
  drawSimulatedScreen(*drawing_, runtime, extras, viewport, surround, list_,
                      [&drawPanels](render::DrawList& list) { drawPanels(list); });
  return renderer_->drawIfChanged(list_, target);
}

}  // namespace preview
