#pragma once

#include <filesystem>
#include <memory>

#include "engine/expected.h"
#include "platform/assets.h"
#include "render/font.h"
#include "render/glyph_atlas.h"
#include "render/picture_set.h"

namespace render {

// The font the content ships, beside its licence: the same glyphs on every device.
inline constexpr const char* kFontFile = "fonts/DejaVuSans.ttf";

// What drawing needs apart from the device: the font with its glyph atlas, and the pictures.
// Layout bakes glyphs into the atlas and looks pictures up; a backend uploads both. Fixed in
// memory, since the atlas refers to the font.
class Resources {
 public:
  Resources(Font font, PictureSet pictures)
      : font_(std::move(font)), atlas_(font_), pictures_(std::move(pictures)) {}
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  // The content's font (kFontFile) and its pictures (pictures/*.png), read through the content's
  // assets; the reason when the font cannot be read.
  static engine::Expected<std::unique_ptr<Resources>> fromContent(const platform::Assets& content);

  const Font& font() const { return font_; }
  GlyphAtlas& atlas() { return atlas_; }
  const GlyphAtlas& atlas() const { return atlas_; }
  const PictureSet& pictures() const { return pictures_; }

 private:
  Font font_;
  GlyphAtlas atlas_;
  PictureSet pictures_;
};

}  // namespace render
