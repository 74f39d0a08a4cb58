#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/draw_list.h"
#include "render/gles_backend.h"
#include "render/resources.h"

namespace render {

// Draws frames with the backend of the current context, and only when there is something new to
// show: a frame whose draw list equals the one the target shows already is not drawn, so an idle
// screen costs no drawing and no swap after its first frame. The target's owner says when the
// target stopped showing that frame (a new or resized surface, a window uncovered). Counts the
// frames it drew.
//
// The device side follows the context: contextReady() when one is current (new, or made again
// after a loss), contextLost() when it is gone without warning, contextClosing() before the owner
// destroys it.
class Renderer {
 public:
  explicit Renderer(Resources& resources) : resources_(resources) {}
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Throws std::runtime_error when the backend cannot be made on the current context.
  void contextReady();
  void contextLost();
  void contextClosing();
  bool hasContext() const { return backend_ != nullptr; }

  // Draws the list unless the target shows it already; true when it drew (and the owner then
  // presents the frame).
  bool drawIfChanged(const DrawList& list, const Target& target);
  // Draws the list whatever the target shows, e.g. for a screenshot.
  void draw(const DrawList& list, const Target& target);
  // The target no longer shows the last frame: the next one is drawn.
  void invalidate() { shown_ = false; }
  // The current target's pixels, RGBA rows from the top (an offscreen target).
  void readPixels(const Target& target, std::vector<std::uint8_t>& rgba) const;

  std::uint64_t framesDrawn() const { return framesDrawn_; }
  Resources& resources() { return resources_; }
  GlesBackend& backend() { return *backend_; }

 private:
  Resources& resources_;
  std::unique_ptr<GlesBackend> backend_;
  DrawList last_;
  Target lastTarget_;
  bool shown_ = false;
  std::uint64_t framesDrawn_ = 0;
};

}  // namespace render
