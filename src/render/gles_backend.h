#pragma once

#include <cstdint>
#include <vector>

#include "render/draw_list.h"
#include "render/glyph_atlas.h"
#include "render/picture_set.h"

namespace render {

// Where a frame goes: the size of the current framebuffer, and whether its first row is the top
// of the picture (an offscreen target read back row by row) or the bottom (a window, as OpenGL
// counts rows).
struct Target {
  int width = 0;
  int height = 0;
  bool topRowFirst = false;
};

// The one drawing backend, on OpenGL ES 3.0: two shader programs (textured, and plain colour for
// fills), one vertex and index buffer,
// the glyph atlas and the pictures as textures. Its device objects are made by the constructor
// and deleted by the destructor, both with the context they belong to current. When that context
// is lost (the phone took it away), abandon() forgets them without a call into it, and a new
// backend is made on the new context. Not copyable; one per context.
class GlesBackend {
 public:
  // Needs a current OpenGL ES 3 context. Throws std::runtime_error when the shaders do not build.
  GlesBackend();
  ~GlesBackend();
  GlesBackend(const GlesBackend&) = delete;
  GlesBackend& operator=(const GlesBackend&) = delete;

  // Clears the target to the list's background and draws its quads in order, blending each by
  // its alpha. Uploads the atlas when its texels changed and each picture the first time it is
  // drawn.
  void draw(const DrawList& list, const GlyphAtlas& atlas, const PictureSet& pictures,
            const Target& target);
  // Clears the target to `color` and nothing else: the least any frame costs.
  void clear(Rgba color, const Target& target);
  // The target's pixels as RGBA rows from the top, into `rgba` (resized to fit).
  void readPixels(const Target& target, std::vector<std::uint8_t>& rgba) const;

  // The context is gone: its objects are forgotten, not deleted.
  void abandon();

 private:
  struct Program {
    unsigned name = 0;
    int scale = -1;
    int flip = -1;
    int texelSize = -1;
  };
  static Program link(const char* fragmentSource);
  void uploadAtlas(const GlyphAtlas& atlas);
  // Draws the command as cleared boxes when it is all plain opaque rectangles; false otherwise.
  bool clearsInstead(const DrawList& list, const DrawCommand& command, const Target& target);
  unsigned pictureTexture(const PictureSet& pictures, std::uint32_t index);

  Program textured_;  // samples the atlas or a picture
  Program plain_;     // plain fills: the colour alone
  unsigned vertexArray_ = 0;
  unsigned vertexBuffer_ = 0;
  unsigned indexBuffer_ = 0;
  std::size_t indexQuads_ = 0;  // quads the index buffer holds
  unsigned atlasTexture_ = 0;
  std::uint64_t atlasVersion_ = 0;
  int atlasHeight_ = 0;
  std::vector<unsigned> pictures_;  // by picture index; 0 until uploaded
  std::vector<std::uint16_t> indices_;
};

}  // namespace render
