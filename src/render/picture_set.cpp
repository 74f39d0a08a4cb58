#include "render/picture_set.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "render/stb.h"

namespace render {

engine::Expected<void> PictureSet::add(const std::string& name,
                                       std::span<const std::uint8_t> encoded) {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::uint8_t* pixels = stbi_load_from_memory(encoded.data(), static_cast<int>(encoded.size()),
                                               &width, &height, &channels, 4);
  if (!pixels) return engine::Unexpected{engine::Error{stbi_failure_reason()}};
  Picture picture{width, height, {}};
  picture.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
  stbi_image_free(pixels);
  picture.opaque = true;
  for (std::size_t i = 3; i < picture.rgba.size() && picture.opaque; i += 4)
    picture.opaque = picture.rgba[i] == 255;
  if (auto it = names_.find(name); it != names_.end()) {
    pictures_[it->second] = std::move(picture);
  } else {
    names_.emplace(name, static_cast<std::uint32_t>(pictures_.size()));
    pictures_.push_back(std::move(picture));
  }
  return {};
}

void PictureSet::addFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".png") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const std::string name = entry.path().stem().string();
    if (auto added = add(name, bytes); !added) {
      std::fprintf(stderr, "render: picture \"%s\" not drawn (%s): %s\n", name.c_str(),
                   entry.path().c_str(), added.error().message.c_str());
    }
  }
}

std::optional<std::uint32_t> PictureSet::find(std::string_view name) const {
  const auto it = names_.find(name);
  if (it == names_.end()) return std::nullopt;
  return it->second;
}

}  // namespace render
