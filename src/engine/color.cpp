/*
 * Converts colours between float channels, 8-bit channels and HTML hex text. Parsing turns hex
 * digits into bytes and passes them through Color32::toColor, so parsed colours and Color32
 * constants agree exactly. Formatting rounds floats back to bytes.
 */
#include "engine/color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

bool approximatelyEqual(const Color& x, const Color& y) {
  const float dr = x.r - y.r, dg = x.g - y.g, db = x.b - y.b, da = x.a - y.a;
  return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
}

Color Color32::toColor() const {
  return Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool parseHtmlColor(std::string_view text, Color& out) {
  out = Color{};
  if (text.empty() || text.front() != '#') return false;
  text.remove_prefix(1);
  const std::size_t n = text.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return false;
  int digits[8] = {};
  for (std::size_t i = 0; i < n; ++i) {
    digits[i] = hexDigit(text[i]);
    if (digits[i] < 0) return false;
  }
  int channels[4] = {255, 255, 255, 255};
  const bool shortForm = n <= 4;
  const std::size_t count = shortForm ? n : n / 2;
  for (std::size_t i = 0; i < count; ++i) {
    // A short digit is doubled, since 17 * d equals 16 * d + d: "#F80" gives 255, 136, 0, and
    // alpha keeps its preset 255.
    channels[i] = shortForm ? digits[i] * 17 : digits[2 * i] * 16 + digits[2 * i + 1];
  }
  out = Color32{static_cast<std::uint8_t>(channels[0]), static_cast<std::uint8_t>(channels[1]),
                static_cast<std::uint8_t>(channels[2]), static_cast<std::uint8_t>(channels[3])}
            .toColor();
  return true;
}

std::string toHtmlRgba(const Color& c) {
  auto byte = [](float v) {
    // Clamping first keeps a finite channel within two hex digits, so nine characters and the
    // terminator fit buf; 0.5 becomes 127.5, rounds to 128 and prints as 80.
    return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  char buf[10];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  return buf;
}

}  // namespace engine
