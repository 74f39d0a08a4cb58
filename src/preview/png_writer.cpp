#include "preview/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace preview {

namespace {

// --- Deflate with the fixed codes -----------------------------------------------------------

struct Code {
  std::uint32_t bits = 0;  // already reversed: deflate sends Huffman codes high bit first
  int length = 0;
};

constexpr std::uint32_t reversed(std::uint32_t code, int length) {
  std::uint32_t out = 0;
  for (int i = 0; i < length; ++i)
    out |= ((code >> i) & 1u) << (length - 1 - i);
  return out;
}

constexpr std::array<Code, 288> literalCodes() {
  std::array<Code, 288> codes{};
  for (std::uint32_t s = 0; s < 288; ++s) {
    if (s < 144) {
      codes[s] = {reversed(0x30 + s, 8), 8};
    } else if (s < 256) {
      codes[s] = {reversed(0x190 + s - 144, 9), 9};
    } else if (s < 280) {
      codes[s] = {reversed(s - 256, 7), 7};
    } else {
      codes[s] = {reversed(0xc0 + s - 280, 8), 8};
    }
  }
  return codes;
}
constexpr std::array<Code, 288> kLiteral = literalCodes();

// A match length as its code followed by its extra bits, all in one.
constexpr std::array<Code, 259> lengthCodes() {
  constexpr int base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                            31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  constexpr int extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  std::array<Code, 259> codes{};
  for (int length = 3; length <= 258; ++length) {
    int i = 28;
    while (base[i] > length)
      --i;
    const Code symbol = kLiteral[static_cast<std::size_t>(257 + i)];
    codes[static_cast<std::size_t>(length)] = {
        symbol.bits | (static_cast<std::uint32_t>(length - base[i]) << symbol.length),
        symbol.length + extra[i]};
  }
  return codes;
}
constexpr std::array<Code, 259> kLength = lengthCodes();

// Writes one final block with the fixed codes into a buffer that the caller sized for the worst
// case: 9 bits for every byte given, plus a few bytes.
class Deflater {
 public:
  explicit Deflater(std::uint8_t* out) : out_(out) {
    put(1, 1);  // the final block
    put(1, 2);  // compressed with the fixed codes
  }

  void literal(std::uint8_t byte) { put(kLiteral[byte].bits, kLiteral[byte].length); }

  // `count` more copies of the byte just written.
  void repeat(std::uint8_t byte, std::size_t count) {
    for (; count >= 258; count -= 258)
      match(258);
    if (count >= 3) {
      match(count);
    } else {
      for (; count > 0; --count)
        literal(byte);
    }
  }

  // Bytes as literals, and each run of equal bytes as a literal and its repeats.
  void bytes(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size;) {
      std::size_t j = i + 1;
      while (j < size && data[j] == data[i])
        ++j;
      literal(data[i]);
      if (j - i > 1) repeat(data[i], j - i - 1);
      i = j;
    }
  }

  // Ends the block; answers the end of what was written.
  std::uint8_t* finish() {
    put(kLiteral[256].bits, kLiteral[256].length);
    for (; count_ > 0; count_ = count_ > 8 ? count_ - 8 : 0) {
      *out_++ = static_cast<std::uint8_t>(bits_);
      bits_ >>= 8;
    }
    return out_;
  }

 private:
  void match(std::size_t length) {
    put(kLength[length].bits, kLength[length].length);
    put(0, 5);  // distance 1: the byte just before
  }
  void put(std::uint32_t bits, int length) {
    bits_ |= static_cast<std::uint64_t>(bits) << count_;
    count_ += length;
    if (count_ >= 32) {
      for (int i = 0; i < 4; ++i)
        out_[i] = static_cast<std::uint8_t>(bits_ >> (8 * i));
      out_ += 4;
      bits_ >>= 32;
      count_ -= 32;
    }
  }

  std::uint8_t* out_;
  std::uint64_t bits_ = 0;
  int count_ = 0;
};

// --- PNG container --------------------------------------------------------------------------

std::uint8_t* putBigEndian(std::uint8_t* out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    *out++ = static_cast<std::uint8_t>(v >> shift);
  return out;
}

// Fills in the head (length and type) of the chunk whose data runs from head + 8 to `end`, and
// appends its CRC; answers the end of the chunk.
std::uint8_t* closeChunk(std::uint8_t* head, std::uint8_t* end, const char* type) {
  const auto length = static_cast<std::uint32_t>(end - head - 8);
  putBigEndian(head, length);
  std::memcpy(head + 4, type, 4);
  const uLong crc = crc32(0, head + 4, static_cast<uInt>(4 + length));
  return putBigEndian(end, static_cast<std::uint32_t>(crc));
}

const std::uint8_t* rowOf(const SDL_Surface& s, int y) {
  return static_cast<const std::uint8_t*>(s.pixels) + y * s.pitch;
}

}  // namespace

std::span<const std::uint8_t> PngEncoder::encode(const SDL_Surface& surface) {
  if (surface.format->format != SDL_PIXELFORMAT_ARGB8888) {
    throw std::invalid_argument("PNG encoding takes ARGB8888 surfaces");
  }
  const int width = surface.w;
  const int height = surface.h;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  const std::size_t input = static_cast<std::size_t>(height) * (1 + rowBytes);
  // Signature, three chunk frames and the header's data, the zlib frame, and the deflate
  // stream's worst case.
  const std::size_t worst = 8 + 3 * 12 + 13 + 6 + input + input / 8 + 16;
  if (capacity_ < worst) {
    buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(worst);
    capacity_ = worst;
  }
  filtered_.resize(1 + rowBytes);

  std::uint8_t* out = buffer_.get();
  const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  out = std::copy(signature, signature + 8, out);

  std::uint8_t* head = out;
  out = putBigEndian(head + 8, static_cast<std::uint32_t>(width));
  out = putBigEndian(out, static_cast<std::uint32_t>(height));
  // 8-bit RGB, deflate, adaptive filters, no interlace.
  for (const std::uint8_t b : {8, 2, 0, 0, 0})
    *out++ = b;
  out = closeChunk(head, out, "IHDR");

  head = out;
  out = head + 8;
  *out++ = 0x78;  // zlib: deflate, 32 KiB window
  *out++ = 0x01;
  uLong adler = adler32(0, nullptr, 0);
  Deflater deflate(out);
  // The Adler-32 of a row of zeros, combined in without reading them.
  const uLong zeros = ((rowBytes % 65521) << 16) | 1;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rowOf(surface, y);
    if (y > 0 &&
        std::memcmp(row, rowOf(surface, y - 1), static_cast<std::size_t>(width) * 4) == 0) {
      const std::uint8_t up = 2;
      deflate.literal(up);
      if (rowBytes > 0) {
        deflate.literal(0);
        deflate.repeat(0, rowBytes - 1);
      }
      adler = adler32(adler, &up, 1);
      adler = adler32_combine(adler, zeros, static_cast<z_off_t>(rowBytes));
      continue;
    }
    filtered_[0] = 1;  // sub: each byte less the same channel of the pixel to its left
    std::uint32_t left = 0;
    for (int x = 0; x < width; ++x) {
      std::uint32_t pixel;
      std::memcpy(&pixel, row + 4 * x, 4);
      std::uint8_t* f = &filtered_[1 + 3 * static_cast<std::size_t>(x)];
      f[0] = static_cast<std::uint8_t>((pixel >> 16) - (left >> 16));
      f[1] = static_cast<std::uint8_t>((pixel >> 8) - (left >> 8));
      f[2] = static_cast<std::uint8_t>(pixel - left);
      left = pixel;
    }
    deflate.bytes(filtered_.data(), filtered_.size());
    adler = adler32(adler, filtered_.data(), static_cast<uInt>(filtered_.size()));
  }
  out = putBigEndian(deflate.finish(), static_cast<std::uint32_t>(adler));
  out = closeChunk(head, out, "IDAT");

  head = out;
  out = closeChunk(head, head + 8, "IEND");
  return {buffer_.get(), static_cast<std::size_t>(out - buffer_.get())};
}

void writeFile(std::span<const std::uint8_t> bytes, const std::filesystem::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    throw std::runtime_error("cannot write the screenshot " + file.string() + ": " +
                             std::strerror(errno));
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const int error = errno;
  if (std::fclose(f) != 0 || !written) {
    const int closeError = errno;
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    throw std::runtime_error("cannot write the screenshot " + file.string() + ": " +
                             std::strerror(written ? closeError : error));
  }
}

}  // namespace preview
