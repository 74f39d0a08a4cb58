#include "render/draw_list.h"

#include <algorithm>

namespace render {

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  const int left = std::max(a.x, b.x);
  const int top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width);
  const int bottom = std::min(a.y + a.height, b.y + b.height);
  if (right <= left || bottom <= top) return PixelRect{left, top, 0, 0};
  return PixelRect{left, top, right - left, bottom - top};
}

void DrawList::clear(Rgba background) {
  background_ = background;
  clip_.reset();
  vertices_.clear();
  commands_.clear();
}

void DrawList::fill(float x, float y, float width, float height, Rgba color) {
  quad(TextureRef{}, x, y, width, height, kCoveredTexel, kCoveredTexel, kCoveredTexel,
       kCoveredTexel, color);
}

void DrawList::quad(TextureRef texture, float x, float y, float width, float height, float u0,
                    float v0, float u1, float v1, Rgba color) {
  if (width <= 0.0f || height <= 0.0f || color.a == 0) return;
  if (clip_ && clip_->empty()) return;
  if (commands_.empty() || !(commands_.back().texture == texture) ||
      !(commands_.back().clip == clip_)) {
    commands_.push_back(
        DrawCommand{texture, clip_, static_cast<std::uint32_t>(vertices_.size() / 4), 0});
  }
  ++commands_.back().quadCount;
  const float right = x + width;
  const float bottom = y + height;
  vertices_.push_back(Vertex{x, y, u0, v0, color});
  vertices_.push_back(Vertex{right, y, u1, v0, color});
  vertices_.push_back(Vertex{right, bottom, u1, v1, color});
  vertices_.push_back(Vertex{x, bottom, u0, v1, color});
}

}  // namespace render
