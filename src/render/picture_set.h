#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/expected.h"
#include "platform/assets.h"

namespace render {

// A decoded picture: rows of RGBA bytes from the top, not premultiplied.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  bool opaque = false;  // every pixel's alpha is 255
};

// The app's pictures by name, decoded once with stb_image when they are added, so that no frame
// waits for a decoder (or the disk) when a scene shows one. A backend uploads each to a texture
// the first time it is drawn.
class PictureSet {
 public:
  // Decodes a PNG (or another format stb_image reads) and keeps it as `name`, replacing one of
  // that name; the reason when it cannot be decoded.
  engine::Expected<void> add(const std::string& name, std::span<const std::uint8_t> encoded);
  // Reads every `*.png` of the assets' folder, named by the file without its extension, each
  // held to the pictures' limit. One that cannot be read (not a regular file, too large) or
  // decoded is reported once on standard error and left out, so an image that names it shows its
  // colour only.
  void addAll(const platform::Assets& assets, std::string_view folder);

  // The picture's index, stable while the set lives; none when there is no such picture.
  std::optional<std::uint32_t> find(std::string_view name) const;
  const Picture& at(std::uint32_t index) const { return pictures_[index]; }
  std::size_t size() const { return pictures_.size(); }

 private:
  std::vector<Picture> pictures_;
  std::map<std::string, std::uint32_t, std::less<>> names_;
};

}  // namespace render
