#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/runtime.h"
#include "preview/extras.h"
#include "preview/tool_panels.h"
#include "render/draw_list.h"
#include "render/renderer.h"
#include "render/resources.h"
#include "screen/app_drawing.h"

namespace preview {

// The screen as a loop draws it frame after frame: each frame is laid out, and drawn by the
// renderer only when it differs from the one on the target, so an idle screen draws nothing
// after its first frame. The caller presents (swaps) the frames that were drawn.
class FrameDrawing {
 public:
  // Reads the content's font and pictures; throws std::runtime_error when the font is missing.
  explicit FrameDrawing(const std::filesystem::path& contentDir);
  // Draws with resources read already (a changed content's, read off the frame loop).
  explicit FrameDrawing(std::unique_ptr<render::Resources> resources);
  ~FrameDrawing();
  FrameDrawing(const FrameDrawing&) = delete;
  FrameDrawing& operator=(const FrameDrawing&) = delete;

  // The renderer, whose device side follows the context the caller makes current.
  render::Renderer& renderer() { return *renderer_; }

  // Lays the frame out, with the overlay over it, and draws it unless the target shows it
  // already; true when it drew.
  bool drawIfChanged(const engine::Runtime& runtime, const Extras& extras,
                     const screen::Viewport& viewport, render::Rgba surround,
                     const render::Target& target, const ToolOverlay& overlay = {});
  std::uint64_t framesDrawn() const { return renderer_->framesDrawn(); }

 private:
  std::unique_ptr<render::Resources> resources_;
  std::unique_ptr<render::Renderer> renderer_;
  std::unique_ptr<screen::AppDrawing> drawing_;
  std::unique_ptr<ToolPanels> panels_;
  render::DrawList list_;
};

}  // namespace preview
