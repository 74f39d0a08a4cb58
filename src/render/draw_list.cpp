/*
 * Collects one frame's quads in drawing order and reduces them to the commands that draw it.
 * quad(), which fill() also goes through, appends one QuadInfo and four vertices together, so quad
 * i owns the vertices from i * 4 on. finish() relies on that pairing as it compacts both arrays in
 * place and counts runs of similar quads into commands. A frame therefore goes through clear(),
 * then the quads, then finish().
 */
#include "render/draw_list.h"

#include <algorithm>

namespace render {

namespace {

// Quads of at least this many pixels are drawn without blending when they are opaque.
constexpr float kLargeQuad = 128.0f * 128.0f;

}  // namespace

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  const int left = std::max(a.x, b.x);
  const int top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width);
  const int bottom = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that only touch count as apart: x 0 to 10 against x 10 to 20 gives left = right =
  // 10, so the width is 0.
  if (right <= left || bottom <= top) return PixelRect{left, top, 0, 0};
  return PixelRect{left, top, right - left, bottom - top};
}

void DrawList::clear(Rgba background) {
  background_ = background;
  clip_.reset();
  vertices_.clear();
  quads_.clear();
  commands_.clear();
}

void DrawList::fill(float x, float y, float width, float height, Rgba color) {
  quad(TextureRef{}, x, y, width, height, kCoveredTexel, kCoveredTexel, kCoveredTexel,
       kCoveredTexel, color, true);
}

void DrawList::finish(int targetWidth, int targetHeight) {
  commands_.clear();
  // The last plain fill over the whole target clears it; what comes before it is hidden.
  std::size_t first = 0;
  if (targetWidth > 0 && targetHeight > 0) {
    // Searches from the end, so that the latest covering fill wins and the most quads are skipped.
    for (std::size_t i = quads_.size(); i-- > 0;) {
      const QuadInfo& q = quads_[i];
      const Vertex& corner = vertices_[i * 4];
      if (q.opaque && q.plain && q.left <= 0.0f && q.top <= 0.0f &&
          q.right >= static_cast<float>(targetWidth) &&
          q.bottom >= static_cast<float>(targetHeight)) {
        background_ = corner.color;
        first = i + 1;
        break;
      }
    }
  }
  // A quad is hidden when a later opaque quad covers all it shows: whatever is drawn over it in
  // between is covered as well.
  opaqueQuads_.clear();
  for (auto i = static_cast<std::uint32_t>(first); i < quads_.size(); ++i) {
    if (quads_[i].opaque) opaqueQuads_.push_back(i);
  }
  std::size_t kept = 0;
  std::size_t nextOpaque = 0;
  for (auto i = static_cast<std::uint32_t>(first); i < quads_.size(); ++i) {
    // Only opaque quads after i can hide it; i only grows, so the ones passed here are never
    // needed again.
    while (nextOpaque < opaqueQuads_.size() && opaqueQuads_[nextOpaque] <= i)
      ++nextOpaque;
    const QuadInfo& q = quads_[i];
    bool hidden = false;
    for (std::size_t k = nextOpaque; k < opaqueQuads_.size() && !hidden; ++k) {
      const QuadInfo& over = quads_[opaqueQuads_[k]];
      hidden = over.left <= q.left && over.top <= q.top && over.right >= q.right &&
               over.bottom >= q.bottom;
    }
    if (hidden) continue;
    if (kept != i) {
      // Moving down in place is sound because kept never exceeds i, while the covering quads still
      // to be tested lie after i.
      quads_[kept] = q;
      std::copy_n(vertices_.begin() + static_cast<std::ptrdiff_t>(i) * 4, 4,
                  vertices_.begin() + static_cast<std::ptrdiff_t>(kept) * 4);
    }
    const QuadInfo& k = quads_[kept];
    // The area is what remains after clipping: 200 x 80 is 16000, below 16384, so that quad is
    // blended.
    const bool opaque = k.opaque && (k.right - k.left) * (k.bottom - k.top) >= kLargeQuad;
    // Only the last command may be extended; joining an earlier one would change the drawing
    // order.
    if (commands_.empty() || !(commands_.back().texture == k.texture) ||
        !(commands_.back().clip == k.clip) || commands_.back().opaque != opaque ||
        commands_.back().plain != k.plain) {
      commands_.push_back(
          DrawCommand{k.texture, k.clip, opaque, k.plain, static_cast<std::uint32_t>(kept), 0});
    }
    ++commands_.back().quadCount;
    ++kept;
  }
  quads_.resize(kept);
  vertices_.resize(kept * 4);
}

void DrawList::quad(TextureRef texture, float x, float y, float width, float height, float u0,
                    float v0, float u1, float v1, Rgba color, bool opaque) {
  if (width <= 0.0f || height <= 0.0f || color.a == 0) return;
  if (clip_ && clip_->empty()) return;
  const bool plain = texture == TextureRef{} && u0 == kCoveredTexel && v0 == kCoveredTexel &&
                     u1 == kCoveredTexel && v1 == kCoveredTexel;
  QuadInfo info{texture, clip_, opaque && color.a == 255, plain, x, y, x + width, y + height};
  // Only the bounds are cut. The vertices keep the full rectangle, so the texture coordinates stay
  // matched to the corners, and the command's clip has to do the cutting.
  if (clip_) {
    info.left = std::max(info.left, static_cast<float>(clip_->x));
    info.top = std::max(info.top, static_cast<float>(clip_->y));
    info.right = std::min(info.right, static_cast<float>(clip_->x + clip_->width));
    info.bottom = std::min(info.bottom, static_cast<float>(clip_->y + clip_->height));
    if (info.right <= info.left || info.bottom <= info.top) return;
  }
  quads_.push_back(info);
  const float right = x + width;
  const float bottom = y + height;
  vertices_.push_back(Vertex{x, y, u0, v0, color});
  vertices_.push_back(Vertex{right, y, u1, v0, color});
  vertices_.push_back(Vertex{right, bottom, u1, v1, color});
  vertices_.push_back(Vertex{x, bottom, u0, v1, color});
}

}  // namespace render
