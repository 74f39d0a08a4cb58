#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace render {

// A colour of four 8-bit channels, not premultiplied: drawn over what is there by its alpha.
struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
  bool operator==(const Rgba&) const = default;
};

// A rectangle of whole target pixels from the target's top-left corner, y going down.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const PixelRect&) const = default;
};
// The part of `a` inside `b`; empty when they do not meet.
PixelRect intersect(const PixelRect& a, const PixelRect& b);

// What a quad samples: the glyph atlas (whose covered texels at its corner fill plain
// rectangles, see kCoveredTexel) or a picture of the picture set, by its index.
struct TextureRef {
  enum class Kind : std::uint8_t { Atlas, Picture };
  Kind kind = Kind::Atlas;
  std::uint32_t index = 0;
  bool operator==(const TextureRef&) const = default;
};

// A point of the atlas inside its block of covered texels.
inline constexpr float kCoveredTexel = 1.0f;

struct Vertex {
  float x = 0.0f;  // target pixels
  float y = 0.0f;
  float u = 0.0f;  // texture coordinates in texels, so that they hold while the atlas grows
  float v = 0.0f;
  Rgba color;  // multiplies the texel
  bool operator==(const Vertex&) const = default;
};

// A run of quads with one texture, one clip and one way of blending: large opaque quads replace
// what is under them, which costs less than blending (small ones are blended with the others, an
// opaque colour blends to itself, so that they share a command).
struct DrawCommand {
  TextureRef texture;
  std::optional<PixelRect> clip;  // none: the whole target
  bool opaque = false;
  bool plain = false;  // plain fills only: no texel needs sampling
  std::uint32_t firstQuad = 0;
  std::uint32_t quadCount = 0;
  bool operator==(const DrawCommand&) const = default;
};

// One frame's drawing as data: a clear colour and quads in drawing order, each textured and
// tinted. Layout adds the quads, then finish() drops those that a later opaque quad hides
// entirely and groups the rest into commands of one texture, clip and blending; a backend draws
// the commands. Two finished lists that compare equal draw the same picture, so a frame like the
// last needs no drawing. Clearing keeps the storage: a steady frame refills it without
// allocating.
class DrawList {
 public:
  void clear(Rgba background);
  Rgba background() const { return background_; }

  // Quads added from now on are cut to `clip`; none, the whole target.
  void setClip(std::optional<PixelRect> clip) { clip_ = clip; }
  const std::optional<PixelRect>& clip() const { return clip_; }

  // A rectangle of `color`, in target pixels.
  void fill(float x, float y, float width, float height, Rgba color);
  // A quad of `texture` from texel (u0, v0) to texel (u1, v1), tinted by `color`; `opaque` when
  // every texel it shows is opaque (it is drawn opaque only if the colour is too).
  void quad(TextureRef texture, float x, float y, float width, float height, float u0, float v0,
            float u1, float v1, Rgba color, bool opaque = false);
  // Drops the hidden quads and makes the commands, for a target of width x height pixels (0 x 0:
  // of unknown size); quads added later are not drawn. A plain fill that covers the whole target
  // becomes the clear colour, which costs less than drawing it.
  void finish(int targetWidth = 0, int targetHeight = 0);

  const std::vector<Vertex>& vertices() const { return vertices_; }       // four per quad
  const std::vector<DrawCommand>& commands() const { return commands_; }  // once finished
  std::size_t quadCount() const { return vertices_.size() / 4; }

  bool operator==(const DrawList& other) const {
    return background_ == other.background_ && vertices_ == other.vertices_ &&
           commands_ == other.commands_;
  }
  // Copies what drawing and comparing need, into storage kept from call to call.
  void copyFinished(const DrawList& other) {
    background_ = other.background_;
    vertices_ = other.vertices_;
    commands_ = other.commands_;
  }

 private:
  // What finish() needs of a quad: its look, and the part of the target it covers.
  struct QuadInfo {
    TextureRef texture;
    std::optional<PixelRect> clip;
    bool opaque = false;
    bool plain = false;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;  // cut to its clip
  };

  Rgba background_;
  std::optional<PixelRect> clip_;
  std::vector<Vertex> vertices_;
  std::vector<QuadInfo> quads_;
  std::vector<std::uint32_t> opaqueQuads_;
  std::vector<DrawCommand> commands_;
};

}  // namespace render
