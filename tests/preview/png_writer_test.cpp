#include "preview/png_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "pixels.h"
#include "support/png_file.h"

namespace {

using previewtest::pixelAt;

// A picture of width x height in one colour, 0xRRGGBB; its alpha bytes are set to `alpha`.
preview::Pixels picture(int width, int height, std::uint8_t alpha = 255) {
  preview::Pixels p{width, height, {}};
  p.rgba.assign(static_cast<std::size_t>(width) * height * 4, alpha);
  return p;
}

void paint(preview::Pixels& p, int x, int y, std::uint32_t rgb) {
  std::uint8_t* at = p.rgba.data() + (static_cast<std::size_t>(y) * p.width + x) * 4;
  at[0] = static_cast<std::uint8_t>(rgb >> 16);
  at[1] = static_cast<std::uint8_t>(rgb >> 8);
  at[2] = static_cast<std::uint8_t>(rgb);
}

struct PngCase {
  const char* name;
  int width;
  int height;
  // The colour of each pixel, 0xRRGGBB.
  std::function<std::uint32_t(int x, int y)> color;
};

std::uint32_t noise(int x, int y) {
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h & 0xffffff;
}

// One row of segments of 1 to 300 pixels, each starting with a change of one channel, the
// channel moving by 0, 1 or 2 from one segment to the next: the filtered row then has runs of
// zero bytes of every length up to about 900.
const std::vector<std::uint32_t>& segments() {
  static const std::vector<std::uint32_t> row = [] {
    std::vector<std::uint32_t> pixels;
    std::uint32_t color = 0x808080;
    int channel = 0;
    for (int k = 0; k < 900; ++k) {
      channel = (channel + k % 3) % 3;
      color ^= 1u << (8 * channel);
      pixels.insert(pixels.end(), static_cast<std::size_t>(k / 3 + 1), color);
    }
    return pixels;
  }();
  return row;
}

const PngCase kCases[] = {
    {"OnePixel", 1, 1, [](int, int) { return 0xabcdefu; }},
    {"FlatScreen", 64, 50, [](int, int) { return 0x204080u; }},
    {"Noise", 37, 23, noise},
    {"RunsOfEveryLength", static_cast<int>(segments().size()), 2,
     [](int x, int) { return segments()[static_cast<std::size_t>(x)]; }},
    {"IdenticalRowsBetweenChangedOnes", 90, 40,
     [](int x, int y) { return (y / 7) % 2 ? 0xff0000u : (x < 45 ? 0x00ff00u : 0x0000ffu); }},
    {"OneColumn", 1, 300, [](int, int y) { return y < 150 ? 0x000000u : 0xffffffu; }},
    {"StripesWithNoiseBlocks", 300, 60,
     [](int x, int y) { return (x / 50 + y / 20) % 3 == 0 ? noise(x, y) : 0x808080u; }},
};

void PrintTo(const PngCase& c, std::ostream* out) {
  *out << c.name;
}

class PngRoundTrip : public testing::TestWithParam<PngCase> {};

TEST_P(PngRoundTrip, DecodesToTheSameColours) {
  const PngCase& c = GetParam();
  // The alpha bytes are whatever the renderer left there: they are not written.
  preview::Pixels source = picture(c.width, c.height, 7);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x)
      paint(source, x, y, c.color(x, y));
  }
  preview::PngEncoder encoder;
  encoder.encode(source);  // a second image through the same encoder reuses its buffer
  const auto png = encoder.encode(source);
  const testsupport::RgbaImage decoded = testsupport::decodePng(png.data(), png.size());
  ASSERT_EQ(decoded.width, c.width);
  ASSERT_EQ(decoded.height, c.height);
  int wrong = 0;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x)
      wrong += pixelAt(decoded, x, y) != pixelAt(source, x, y);
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PngRoundTrip, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PngEncoder, FlatScreenIsSmall) {
  preview::Pixels screen = picture(1080, 2340);
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x)
      paint(screen, x, y, 0x204080);
  }
  preview::PngEncoder encoder;
  EXPECT_LT(encoder.encode(screen).size(), 64u * 1024);
}

}  // namespace
