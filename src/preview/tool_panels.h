#pragma once

#include <optional>
#include <string>

#include "render/draw_list.h"
#include "render/resources.h"
#include "screen/text_blocks.h"

namespace preview {

// What the preview draws over its window for the maker, above the app's screen and the extras,
// in the target's pixels: a panel of text at the window's top edge and one at its bottom edge
// (the problems of a change of the content that was not taken up, the inspector's view of the
// point under the pointer), and an outline around the inspected object.
struct ToolOverlay {
  std::string top;
  std::string bottom;
  std::optional<render::PixelRect> outline;
};

// Lays the overlay out into a frame's draw list, in small text whatever the screen's scale.
class ToolPanels {
 public:
  explicit ToolPanels(render::Resources& resources)
      : resources_(resources), texts_(resources.font()) {}

  // Adds the overlay to a list laid out for a target of width x height pixels, unclipped.
  void draw(const ToolOverlay& overlay, int width, int height, render::DrawList& list);

 private:
  enum class Edge { Top, Bottom };
  void panel(const std::string& text, Edge edge, int width, int height, render::DrawList& list);

  render::Resources& resources_;
  screen::TextBlocks texts_;
};

}  // namespace preview
