/*
 * Builds the font and the pictures from the content's files. A font that cannot be read or parsed
 * ends the load with an error, while a picture that fails is left out by addAll().
 */
#include "render/resources.h"

namespace render {

engine::Expected<std::unique_ptr<Resources>> Resources::fromContent(
    const platform::Assets& content) {
  auto bytes = content.read(kFontFile, platform::kMaxFontBytes);
  if (!bytes) return engine::Unexpected{engine::Error{"the font: " + bytes.error().message}};
  auto font = Font::fromBytes(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
  if (!font) {
    // The parser's message gets the file's name in front.
    return engine::Unexpected{engine::Error{std::string(kFontFile) + ": " + font.error().message}};
  }
  PictureSet pictures;
  pictures.addAll(content, "pictures");
  return std::make_unique<Resources>(std::move(font).value(), std::move(pictures));
}

}  // namespace render
