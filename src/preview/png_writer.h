#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "preview/pixel_rows.h"

namespace preview {

// Encodes the colours of screen pictures as RGB PNG images with libpng, set for screens of
// flat colours: the fastest deflate level with run-length matching, and the "up" row filter,
// which turns a row like the one above into zeros at the cost of one subtraction a byte (the
// adaptive choice between filters costs more than it saves in file size). The output buffer is
// kept for the next image.
class PngEncoder {
 public:
  // The PNG file's bytes; valid until the next call. Throws std::runtime_error when libpng
  // fails.
  std::span<const std::uint8_t> encode(const Pixels& picture);

 private:
  std::vector<std::uint8_t> bytes_;
  std::vector<const std::uint8_t*> rows_;
};

// Writes the bytes to `file`. Throws std::runtime_error naming the file when it cannot be
// written, and leaves no partial file behind.
void writeFile(std::span<const std::uint8_t> bytes, const std::filesystem::path& file);

}  // namespace preview
