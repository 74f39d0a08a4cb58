#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "support/stb_image_static.h"

namespace testsupport {

// A decoded picture: RGBA bytes, rows from the top.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// The PNG file's pixels; throws std::runtime_error naming the file when it cannot be decoded.
inline RgbaImage readPng(const std::filesystem::path& file) {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::uint8_t* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
  if (!pixels) {
    throw std::runtime_error("cannot decode " + file.string() + ": " + stbi_failure_reason());
  }
  RgbaImage image{width, height, {}};
  image.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
  stbi_image_free(pixels);
  return image;
}

// The PNG bytes' pixels; throws std::runtime_error when they cannot be decoded.
inline RgbaImage decodePng(const std::uint8_t* bytes, std::size_t size) {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::uint8_t* pixels =
      stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 4);
  if (!pixels) throw std::runtime_error(std::string("cannot decode: ") + stbi_failure_reason());
  RgbaImage image{width, height, {}};
  image.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
  stbi_image_free(pixels);
  return image;
}

}  // namespace testsupport
