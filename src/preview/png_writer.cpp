/*
 * Encodes RGBA rows as an RGB PNG in memory with libpng, and writes finished bytes to disk.
 * `encode` builds a table of row pointers, PngWrite holds the libpng structures, and `writeRows`
 * makes the encoding calls while a callback appends the output to the encoder's buffer. A libpng
 * error jumps back into `writeRows`, which returns false, and `encode` then throws with the kept
 * message.
 */
#include "preview/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace preview {

namespace {

// libpng reports errors through a callback that must not return; it keeps the message and
// jumps back to the setjmp in writeRows, which only has plain locals.
void keepPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = message;
  // The value 1 makes setjmp return again as nonzero, which takes the failure branch.
  png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// The output is already in memory. A null callback would select libpng's default flush, which
// treats the io pointer as a FILE.
void flushNothing(png_structp) {}

// Owns the write structures for one image.
class PngWrite {
 public:
  explicit PngWrite(std::string& error)
      : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, keepPngError, ignoreWarning)) {
    if (png_ == nullptr) throw std::runtime_error("PNG encoding: out of memory");
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) {
      // A constructor that throws gets no destructor call, so the first structure is released
      // here.
      png_destroy_write_struct(&png_, nullptr);
      throw std::runtime_error("PNG encoding: out of memory");
    }
  }
  ~PngWrite() { png_destroy_write_struct(&png_, &info_); }
  // A copy would destroy the same libpng structures twice.
  PngWrite(const PngWrite&) = delete;
  PngWrite& operator=(const PngWrite&) = delete;

  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_;
  png_infop info_ = nullptr;
};

// Writes the header and the rows; false when libpng failed.
bool writeRows(png_structp png, png_infop info, const Pixels& picture, png_bytepp rows,
               std::vector<std::uint8_t>* out) {
  // The jump needs this frame to be active, so the encoding calls stay in this function, below the
  // setjmp.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, appendBytes, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_RLE);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  // Writing the header gives the writer its colour type, which the filler setting below depends
  // on.
  png_write_info(png, info);
  // Each pixel's fourth byte, its alpha, is dropped.
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::span<const std::uint8_t> PngEncoder::encode(const Pixels& picture) {
  // Clearing keeps the capacity, so a later picture of similar size needs no new allocation.
  bytes_.clear();
  rows_.resize(static_cast<std::size_t>(picture.height));
  // A row of 1080 pixels takes 4320 bytes, so row 2 starts at byte 8640. `rgba` must hold height
  // times this many bytes.
  const auto rowBytes = static_cast<std::ptrdiff_t>(picture.width) * 4;
  for (int y = 0; y < picture.height; ++y)
    rows_[static_cast<std::size_t>(y)] = picture.rgba.data() + y * rowBytes;

  // Declared before `write`, because libpng keeps a pointer to it until the structures are
  // destroyed.
  std::string error;
  PngWrite write(error);
  if (!writeRows(write.png(), write.info(), picture, const_cast<png_bytepp>(rows_.data()),
                 &bytes_)) {
    throw std::runtime_error("PNG encoding: " + error);
  }
  return {bytes_.data(), bytes_.size()};
}

void writeFile(std::span<const std::uint8_t> bytes, const std::filesystem::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    throw std::runtime_error("cannot write the screenshot " + file.string() + ": " +
                             std::strerror(errno));
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Saved at once, since fclose may overwrite errno.
  const int error = errno;
  // fclose stands first so that the file is closed even after a short write. Buffered bytes may
  // fail to reach the disk only at this point.
  if (std::fclose(f) != 0 || !written) {
    const int closeError = errno;
    // With an error code, a failed removal does not throw and hide the write error.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    throw std::runtime_error("cannot write the screenshot " + file.string() + ": " +
                             std::strerror(written ? closeError : error));
  }
}

}  // namespace preview
