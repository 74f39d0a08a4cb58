#include "render/resources.h"

namespace render {

engine::Expected<std::unique_ptr<Resources>> Resources::fromContent(
    const std::filesystem::path& contentDir) {
  Font font = TRY(Font::fromFile(contentDir / kFontFile));
  PictureSet pictures;
  pictures.addFolder(contentDir / "pictures");
  return std::make_unique<Resources>(std::move(font), std::move(pictures));
}

}  // namespace render
