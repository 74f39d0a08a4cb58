#include "preview/layout_check.h"

#include <algorithm>
#include <cmath>

#include "host/journal.h"
#include "render/draw_list.h"
#include "render/text_layout.h"
#include "screen/draw_order.h"

namespace preview {

namespace {

// The sizes the drawing clamps a text's to (preview/text_blocks.cpp).
constexpr int kSmallestText = 4;
constexpr int kLargestText = 400;
// Half a pixel either way is rounding, not a fault.
constexpr float kSlack = 0.5f;

// The whole pixels of a rectangle, edges rounded one by one as the drawing rounds them.
render::PixelRect pixels(const screen::ScreenRect& r) {
  const auto at = [](float v) { return static_cast<int>(std::lround(v)); };
  return render::PixelRect{at(r.x), at(r.y), at(r.x + r.width) - at(r.x),
                           at(r.y + r.height) - at(r.y)};
}

std::string size(float width, float height) {
  return std::to_string(static_cast<int>(std::lround(width))) + " x " +
         std::to_string(static_cast<int>(std::lround(height)));
}

bool isAncestor(const engine::Object& a, const engine::Object& b) {
  for (const engine::Object* o = b.parent(); o; o = o->parent()) {
    if (o == &a) return true;
  }
  return false;
}

// What of `r` lies outside `safe` (both from the top-left corner): "" when nothing does.
std::string outside(const screen::ScreenRect& r, const screen::ScreenRect& safe) {
  std::string edges;
  const auto edge = [&edges](bool out, const char* name) {
    if (out) edges += (edges.empty() ? "" : ", ") + std::string(name);
  };
  edge(r.y < safe.y - kSlack, "top");
  edge(r.y + r.height > safe.y + safe.height + kSlack, "bottom");
  edge(r.x < safe.x - kSlack, "left");
  edge(r.x + r.width > safe.x + safe.width + kSlack, "right");
  return edges;
}

// A drawn object that takes a touch, or hides what lies under it from one: an image or a button.
struct Solid {
  const engine::Object* object;
  screen::ScreenRect rect;
};

}  // namespace

std::vector<std::string> layoutProblems(const engine::Runtime& runtime, const CheckedScreen& screen,
                                        const render::Font& font) {
  std::vector<std::string> problems;
  // The safe area measured from the top-left corner, as the layout is.
  const platform::ScreenRect& s = screen.safeArea;
  const screen::ScreenRect safe{s.x, static_cast<float>(screen.height) - s.y - s.height, s.width,
                                s.height};
  // In drawing order, and which of them are buttons.
  std::vector<Solid> solids;
  std::vector<std::size_t> buttons;
  screen::forEachDrawn(runtime, screen.width, screen.height, [&](const screen::DrawnObject& d) {
    const std::string path = d.object.path();
    if (d.object.image || d.object.button) solids.push_back(Solid{&d.object, d.rect});
    if (d.object.button && d.rect.width > 0 && d.rect.height > 0) {
      buttons.push_back(solids.size() - 1);
      if (const std::string out = outside(d.rect, safe); !out.empty())
        problems.push_back(path + ": the button reaches outside the safe area (" + out + ")");
    }
    const engine::Text* text = d.object.text ? &*d.object.text : nullptr;
    if (!text || text->text.empty() || text->color.a <= 0.0f) return;
    // As the drawing lays a text out: wrapped to its box's width, centred on its height.
    const render::PixelRect box = pixels(d.rect);
    if (box.empty()) return;
    const render::TextBlock block = render::layOutText(
        font, text->text,
        render::TextStyle{std::clamp(text->fontSize, kSmallestText, kLargestText), box.width,
                          text->align});
    if (block.glyphs.empty()) return;
    const std::string quoted = host::Journal::quote(text->text);
    if (block.width > box.width || block.height > box.height) {
      problems.push_back(path + ": the text " + quoted + " takes " +
                         size(static_cast<float>(block.width), static_cast<float>(block.height)) +
                         " pixels at size " + std::to_string(text->fontSize) + ", its box " +
                         size(static_cast<float>(box.width), static_cast<float>(box.height)));
      return;
    }
    float x = static_cast<float>(box.x);
    if (text->align == engine::TextAlign::Center)
      x += static_cast<float>(box.width - block.width) / 2;
    if (text->align == engine::TextAlign::Right) x += static_cast<float>(box.width - block.width);
    const float y = static_cast<float>(box.y + (box.height - block.height) / 2);
    const screen::ScreenRect ink{x, y, static_cast<float>(block.width),
                                 static_cast<float>(block.height)};
    if (const std::string out = outside(ink, safe); !out.empty())
      problems.push_back(path + ": the text " + quoted + " reaches outside the safe area (" + out +
                         ")");
  });
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    for (std::size_t j = i + 1; j < buttons.size(); ++j) {
      const Solid& a = solids[buttons[i]];
      const Solid& b = solids[buttons[j]];
      if (isAncestor(*a.object, *b.object) || isAncestor(*b.object, *a.object)) continue;
      const float left = std::max(a.rect.x, b.rect.x);
      const float top = std::max(a.rect.y, b.rect.y);
      const float w = std::min(a.rect.x + a.rect.width, b.rect.x + b.rect.width) - left;
      const float h = std::min(a.rect.y + a.rect.height, b.rect.y + b.rect.height) - top;
      if (w <= kSlack || h <= kSlack) continue;
      // A panel drawn between them (a dialog's backdrop) hides the lower one there, from the eye
      // and from a finger alike.
      const float cx = left + w / 2;
      const float cy = top + h / 2;
      bool hidden = false;
      for (std::size_t k = buttons[i] + 1; k < buttons[j] && !hidden; ++k) {
        hidden = !isAncestor(*a.object, *solids[k].object) && solids[k].rect.contains(cx, cy);
      }
      if (!hidden) {
        problems.push_back(a.object->path() + ": the button overlaps " + b.object->path() + " by " +
                           size(w, h) + " pixels");
      }
    }
  }
  return problems;
}

}  // namespace preview
