/*
 * Adds the tool overlay to a draw list: an outline around a rectangle, then a text panel at the
 * top and one at the bottom of the window. Each panel is a filled box with glyph quads from the
 * atlas, clipped to the box. The clip is lifted before the outline and after each panel, so no
 * part is cut by an earlier one's clip.
 */
#include "preview/tool_panels.h"

#include <algorithm>

namespace preview {

namespace {

constexpr int kTextSize = 13;
constexpr int kPad = 6;
constexpr int kOutlineWidth = 2;
constexpr render::Rgba kPanelFill{10, 10, 14, 225};
constexpr render::Rgba kText{240, 240, 240, 255};
constexpr render::Rgba kOutline{255, 214, 0, 255};

}  // namespace

void ToolPanels::draw(const ToolOverlay& overlay, int width, int height, render::DrawList& list) {
  list.setClip(std::nullopt);
  if (overlay.outline) {
    const render::PixelRect& r = *overlay.outline;
    const auto fill = [&list](int x, int y, int w, int h) {
      list.fill(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                static_cast<float>(h), kOutline);
    };
    // The outline lies wholly outside the rectangle. These two strips include the corners and the
    // side strips do not, so no corner is drawn twice: a 200 x 80 rectangle at (100, 50) gets a
    // top strip of 204 x 2 at (98, 48).
    fill(r.x - kOutlineWidth, r.y - kOutlineWidth, r.width + 2 * kOutlineWidth, kOutlineWidth);
    fill(r.x - kOutlineWidth, r.y + r.height, r.width + 2 * kOutlineWidth, kOutlineWidth);
    fill(r.x - kOutlineWidth, r.y, kOutlineWidth, r.height);
    fill(r.x + r.width, r.y, kOutlineWidth, r.height);
  }
  if (!overlay.top.empty()) panel(overlay.top, Edge::Top, width, height, list);
  if (!overlay.bottom.empty()) panel(overlay.bottom, Edge::Bottom, width, height, list);
  texts_.sweep();
}

void ToolPanels::panel(const std::string& text, Edge edge, int width, int height,
                       render::DrawList& list) {
  // One pad outside the box and one inside it, on both sides: a window 400 wide wraps at 376. The
  // minimum of 1 covers windows narrower than the pads.
  const int wrap = std::max(1, width - 4 * kPad);
  const render::TextBlock& block =
      texts_.get(this, edge == Edge::Top ? 0 : 1, text,
                 render::TextStyle{kTextSize, wrap, engine::TextAlign::Left});
  if (block.glyphs.empty()) return;
  // At most half the window: a long text is cut at the panel's edge.
  const int boxHeight = std::min(block.height + 2 * kPad, height / 2);
  const int top = edge == Edge::Top ? kPad : height - kPad - boxHeight;
  const render::PixelRect box{kPad, top, width - 2 * kPad, boxHeight};
  list.fill(static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.width),
            static_cast<float>(box.height), kPanelFill);
  list.setClip(box);
  render::GlyphAtlas& atlas = resources_.atlas();
  const int x = box.x + kPad;
  const int y = box.y + kPad;
  for (const render::PlacedGlyph& placed : block.glyphs) {
    const render::GlyphAtlas::Glyph& g = atlas.glyph(placed.glyph, block.pixelSize);
    // A glyph without width, such as a space, has nothing to draw.
    if (g.width == 0) continue;
    list.quad(render::TextureRef{}, static_cast<float>(x + placed.x + g.left),
              static_cast<float>(y + placed.baseline + g.top), static_cast<float>(g.width),
              static_cast<float>(g.height), static_cast<float>(g.x), static_cast<float>(g.y),
              static_cast<float>(g.x + g.width), static_cast<float>(g.y + g.height), kText);
  }
  list.setClip(std::nullopt);
}

}  // namespace preview
