#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace preview {

// Encodes the colours of ARGB8888 surfaces as RGB PNG images, tuned for screens of flat
// colours: a row equal to the one above is filtered to zeros ("up") and costs a few codes, other
// rows are filtered against their left neighbour ("sub"), and runs of equal bytes become
// back-references in one deflate block with the fixed codes. A phone screen of UI takes a few
// milliseconds, where a general-purpose encoder spends tens to hundreds. The output buffer is
// kept for the next image.
class PngEncoder {
 public:
  // The PNG file's bytes; valid until the next call.
  std::span<const std::uint8_t> encode(const SDL_Surface& surface);

 private:
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t capacity_ = 0;
  std::vector<std::uint8_t> filtered_;
};

// Writes the bytes to `file`. Throws std::runtime_error naming the file when it cannot be
// written, and leaves no partial file behind.
void writeFile(std::span<const std::uint8_t> bytes, const std::filesystem::path& file);

}  // namespace preview
