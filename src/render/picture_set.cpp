/*
 * Turns encoded images into four-byte pixels and files them in a vector, with a map from name to
 * vector index. The folder load passes its files one at a time to the same function that takes a
 * single image, and a file that fails is logged and skipped while the rest go on. Pictures are not
 * removed, so an index that was handed out keeps naming the same entry.
 */
#include "render/picture_set.h"

#include <cstdio>

#include "render/stb.h"

namespace render {

engine::Expected<void> PictureSet::add(const std::string& name,
                                       std::span<const std::uint8_t> encoded) {
  int width = 0;
  int height = 0;
  int channels = 0;
  // The final 4 asks stb_image for four bytes per pixel whatever the file holds, which the size
  // computed below relies on.
  std::uint8_t* pixels = stbi_load_from_memory(encoded.data(), static_cast<int>(encoded.size()),
                                               &width, &height, &channels, 4);
  if (!pixels) return engine::Unexpected{engine::Error{stbi_failure_reason()}};
  Picture picture{width, height, {}};
  picture.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
  stbi_image_free(pixels);
  // Alpha is the fourth byte of a pixel, so a 2x1 picture is checked at bytes 3 and 7; the scan
  // ends at the first value below 255.
  picture.opaque = true;
  for (std::size_t i = 3; i < picture.rgba.size() && picture.opaque; i += 4)
    picture.opaque = picture.rgba[i] == 255;
  // A replaced picture keeps its index, so callers that hold the index see the new pixels.
  if (auto it = names_.find(name); it != names_.end()) {
    pictures_[it->second] = std::move(picture);
  } else {
    // The size is read before the push, which makes it the index of the new picture.
    names_.emplace(name, static_cast<std::uint32_t>(pictures_.size()));
    pictures_.push_back(std::move(picture));
  }
  return {};
}

void PictureSet::addAll(const platform::Assets& assets, std::string_view folder) {
  constexpr std::string_view kExtension = ".png";
  for (const std::string& file : assets.list(folder)) {
    // The size test also drops a file named just ".png", which would leave an empty name.
    if (file.size() <= kExtension.size() || !file.ends_with(kExtension)) continue;
    const std::string name = file.substr(0, file.size() - kExtension.size());
    const std::string path = std::string(folder) + "/" + file;
    auto bytes = assets.read(path, platform::kMaxPictureBytes);
    if (!bytes) {
      std::fprintf(stderr, "render: picture \"%s\" not drawn: %s\n", name.c_str(),
                   bytes.error().message.c_str());
      continue;
    }
    if (auto added = add(name, *bytes); !added) {
      std::fprintf(stderr, "render: picture \"%s\" not drawn (%s): %s\n", name.c_str(),
                   path.c_str(), added.error().message.c_str());
    }
  }
}

std::optional<std::uint32_t> PictureSet::find(std::string_view name) const {
  const auto it = names_.find(name);
  if (it == names_.end()) return std::nullopt;
  return it->second;
}

}  // namespace render
