/*
 * Draws a list of textured or plain quads through OpenGL ES 3. draw() clears the target, uploads
 * the list's vertices in one go, then walks its commands in order, setting scissor, blending,
 * program and texture for each before drawing it in batches from a shared index buffer. Texture
 * coordinates stay in texels until the vertex shader scales them by the current texture's size.
 * The atlas is uploaded again when its version moves, a picture just once. The names of these
 * textures are kept in the object, so it must be used with its own context current.
 */
#include "render/gles_backend.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace render {

namespace {

// Positions are pixels and scale is 2 / size, so 0 maps to -1 and the full width to 1. On a window
// 200 high, y 50 gives -0.5, which a flip of -1 turns into 0.5, a quarter of the way down from the
// top. Since uv counts texels, it stays right when the atlas grows in height: only texelSize
// changes.
constexpr const char* kVertexShader = R"(#version 300 es
uniform vec2 scale;
uniform float flip;
uniform vec2 texelSize;
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
out vec2 texel;
out vec4 tint;
void main() {
  texel = uv * texelSize;
  tint = color;
  vec2 ndc = position * scale - 1.0;
  gl_Position = vec4(ndc.x, ndc.y * flip, 0.0, 1.0);
}
)";

// Texture coordinates need more than half precision: the atlas is up to 4096 texels high.
constexpr const char* kFragmentShader = R"(#version 300 es
precision highp float;
uniform sampler2D image;
in vec2 texel;
in vec4 tint;
out vec4 colour;
void main() {
  colour = texture(image, texel) * tint;
}
)";

// Plain fills need no texel: their colour alone, which a software rasteriser draws much faster.
constexpr const char* kPlainFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 texel;
in vec4 tint;
out vec4 colour;
void main() {
  colour = tint;
}
)";

// Quads drawn with one index buffer of 16-bit indices: at most this many a draw call.
constexpr std::size_t kQuadsPerBatch = 65536 / 4;

// Gives back a shader the caller has to delete, or throws with the driver's log, cut to 1023
// characters, after deleting the failed shader.
unsigned compile(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string("renderer: a shader does not compile: ") + log);
  }
  return shader;
}

}  // namespace

GlesBackend::Program GlesBackend::link(const char* fragmentSource) {
  const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
  Program p;
  p.name = glCreateProgram();
  glAttachShader(p.name, vertex);
  glAttachShader(p.name, fragment);
  glLinkProgram(p.name);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(p.name, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p.name, sizeof log, nullptr, log);
    glDeleteProgram(p.name);
    throw std::runtime_error(std::string("renderer: the shaders do not link: ") + log);
  }
  p.scale = glGetUniformLocation(p.name, "scale");
  p.flip = glGetUniformLocation(p.name, "flip");
  p.texelSize = glGetUniformLocation(p.name, "texelSize");
  return p;
}

GlesBackend::GlesBackend() {
  textured_ = link(kFragmentShader);
  try {
    plain_ = link(kPlainFragmentShader);
  } catch (...) {
    // A constructor that throws gets no destructor call, so the first program has to be deleted
    // here.
    glDeleteProgram(textured_.name);
    throw;
  }

  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  // The vertex array records the attribute pointers, each with the buffer bound to GL_ARRAY_BUFFER
  // at that moment, and the index buffer binding. So the buffers are bound while it is, and it is
  // unbound at the end so that later bindings do not change it.
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, color)));
  // Every batch uses the same indices: two triangles a quad.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  indices_.reserve(kQuadsPerBatch * 6);
  // Quad 1 gives 4, 5, 6, 4, 6, 7. The last quad, 16383, starts at 65532 and ends at 65535, the
  // largest index 16 bits hold.
  for (std::size_t q = 0; q < kQuadsPerBatch; ++q) {
    const auto v = static_cast<std::uint16_t>(q * 4);
    for (const int k : {0, 1, 2, 0, 2, 3})
      indices_.push_back(static_cast<std::uint16_t>(v + k));
  }
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint16_t)), indices_.data(),
               GL_STATIC_DRAW);
  indexQuads_ = kQuadsPerBatch;
  glBindVertexArray(0);

  glGenTextures(1, &atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  // Coverage bytes read as white with that coverage as alpha.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
  // Glyphs are drawn texel for pixel.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlesBackend::~GlesBackend() {
  // A program name of 0 marks a backend that was abandoned: nothing may be called in its lost
  // context.
  if (!textured_.name) return;
  glDeleteProgram(textured_.name);
  glDeleteProgram(plain_.name);
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteBuffers(1, &indexBuffer_);
  glDeleteTextures(1, &atlasTexture_);
  for (const unsigned texture : pictures_) {
    if (texture) glDeleteTextures(1, &texture);
  }
}

// Zeroing this one name is enough to make the destructor return before its first OpenGL call.
void GlesBackend::abandon() {
  textured_.name = 0;
  pictures_.clear();
}

// Binds the atlas even when nothing changed, since a picture may have been bound by the command
// before. atlasVersion_ starts at 0 and an atlas at 1, so the first call uploads.
void GlesBackend::uploadAtlas(const GlyphAtlas& atlas) {
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  if (atlas.version() == atlasVersion_) return;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // glTexSubImage2D can only fill storage that exists, so a new height needs glTexImage2D; the
  // initial atlasHeight_ of 0 sends the first upload there too.
  if (atlas.height() != atlasHeight_) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width(), atlas.height(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, atlas.pixels().data());
    atlasHeight_ = atlas.height();
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas.width(), atlas.height(), GL_RED, GL_UNSIGNED_BYTE,
                    atlas.pixels().data());
  }
  atlasVersion_ = atlas.version();
}

// Returns the picture's texture, bound. The cache goes by index alone: a picture changed under an
// index already uploaded keeps its old texels. The index must be below pictures.size().
unsigned GlesBackend::pictureTexture(const PictureSet& pictures, std::uint32_t index) {
  if (pictures_.size() < pictures.size()) pictures_.resize(pictures.size(), 0);
  unsigned& texture = pictures_[index];
  if (!texture) {
    const Picture& picture = pictures.at(index);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, picture.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glBindTexture(GL_TEXTURE_2D, texture);
  return texture;
}

void GlesBackend::clear(Rgba color, const Target& target) {
  glViewport(0, 0, target.width, target.height);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

void GlesBackend::draw(const DrawList& list, const GlyphAtlas& atlas, const PictureSet& pictures,
                       const Target& target) {
  // Comes before the early return, so that a list without commands still shows its background.
  clear(list.background(), target);
  if (list.commands().empty()) return;
  // Uniforms belong to a program, so both get the target's scale. The textured one comes last and
  // stays in use, which is what current starts from.
  for (const Program* p : {&plain_, &textured_}) {
    glUseProgram(p->name);
    glUniform2f(p->scale, 2.0f / static_cast<float>(target.width),
                2.0f / static_cast<float>(target.height));
    // Pixels count down from the top; OpenGL counts rows up from the bottom of a window.
    glUniform1f(p->flip, target.topRowFirst ? 1.0f : -1.0f);
  }
  const Program* current = &textured_;
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
  // 0.5 = 1, where the colour factors would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // The sampler uniform is not set and so reads unit 0, the unit textures are bound on from here.
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  const auto& vertices = list.vertices();
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
               vertices.data(), GL_STREAM_DRAW);

  for (const DrawCommand& command : list.commands()) {
    if (getenv("DEBUGDRAW")) {
      double area = 0;
      for (std::uint32_t q = command.firstQuad; q < command.firstQuad + command.quadCount; ++q) {
        const auto& a = list.vertices()[q * 4];
        const auto& c = list.vertices()[q * 4 + 2];
        area += (c.x - a.x) * (c.y - a.y);
      }
      fprintf(stderr, "cmd tex %d/%u opaque %d clip %d quads %u area %.0f\n",
              (int)command.texture.kind, command.texture.index, command.opaque,
              (int)command.clip.has_value(), command.quadCount, area);
    }
    if (command.clip) {
      const PixelRect& c = *command.clip;
      glEnable(GL_SCISSOR_TEST);
      // glScissor counts from the framebuffer's first row. In a window 600 high, a clip at y 100
      // and 50 high starts at 600 - 150 = 450 from the bottom.
      glScissor(c.x, target.topRowFirst ? c.y : target.height - (c.y + c.height), c.width,
                c.height);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    if (command.opaque) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
    }
    const Program* wanted = command.plain ? &plain_ : &textured_;
    if (wanted != current) {
      current = wanted;
      glUseProgram(current->name);
    }
    if (command.plain) {
      // Nothing sampled.
    } else if (command.texture.kind == TextureRef::Kind::Atlas) {
      uploadAtlas(atlas);
      // The textured program is in use here, as glUniform2f needs. texelSize is set for each
      // textured command because the atlas and the pictures can differ in size.
      glUniform2f(textured_.texelSize, 1.0f / static_cast<float>(atlas.width()),
                  1.0f / static_cast<float>(atlas.height()));
    } else {
      pictureTexture(pictures, command.texture.index);
      const Picture& picture = pictures.at(command.texture.index);
      glUniform2f(textured_.texelSize, 1.0f / static_cast<float>(picture.width),
                  1.0f / static_cast<float>(picture.height));
    }
    // A batch draws from its first vertex, so that the 16-bit indices start at 0 for each.
    for (std::uint32_t done = 0; done < command.quadCount;) {
      // A command of 20000 quads is drawn as 16384 and then 3616.
      const auto count =
          static_cast<std::uint32_t>(std::min<std::size_t>(command.quadCount - done, indexQuads_));
      const std::size_t first = command.firstQuad + done;
      // OpenGL ES 3.0 has no base vertex for indexed draws, so the pointers themselves move to the
      // batch's first vertex, four vertices a quad.
      glVertexAttribPointer(
          0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
          reinterpret_cast<const void*>(first * 4 * sizeof(Vertex) + offsetof(Vertex, x)));
      glVertexAttribPointer(
          1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
          reinterpret_cast<const void*>(first * 4 * sizeof(Vertex) + offsetof(Vertex, u)));
      glVertexAttribPointer(
          2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
          reinterpret_cast<const void*>(first * 4 * sizeof(Vertex) + offsetof(Vertex, color)));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
      done += count;
    }
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

bool GlesBackend::clearsInstead(const DrawList& list, const DrawCommand& command,
                                const Target& target) {
  if (!command.opaque || !command.plain) return false;
  const auto whole = [](float v) { return v == static_cast<float>(static_cast<int>(v)); };
  const Vertex* quads = &list.vertices()[static_cast<std::size_t>(command.firstQuad) * 4];
  for (std::uint32_t q = 0; q < command.quadCount; ++q) {
    const Vertex& a = quads[q * 4];
    const Vertex& b = quads[q * 4 + 2];
    if (!(a.color == b.color) || !whole(a.x) || !whole(a.y) || !whole(b.x) || !whole(b.y)) {
      return false;
    }
  }
  // Plain opaque rectangles on whole pixels: cleared inside a scissor box, which a software
  // rasteriser fills much faster than it draws a quad.
  glEnable(GL_SCISSOR_TEST);
  for (std::uint32_t q = 0; q < command.quadCount; ++q) {
    const Vertex& a = quads[q * 4];
    const Vertex& b = quads[q * 4 + 2];
    PixelRect box{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x - a.x),
                  static_cast<int>(b.y - a.y)};
    if (command.clip) box = intersect(box, *command.clip);
    if (box.empty()) continue;
    glScissor(box.x, target.topRowFirst ? box.y : target.height - (box.y + box.height), box.width,
              box.height);
    glClearColor(a.color.r / 255.0f, a.color.g / 255.0f, a.color.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);
  return true;
}

// glReadPixels starts at the framebuffer's first row, which is the picture's top when the frame
// was drawn with topRowFirst. With a pack alignment of 1 the rows follow each other without gaps.
void GlesBackend::readPixels(const Target& target, std::vector<std::uint8_t>& rgba) const {
  rgba.resize(static_cast<std::size_t>(target.width) * target.height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

}  // namespace render
