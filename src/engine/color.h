#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// A colour of four single-precision channels in 0..1.
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  bool operator==(const Color&) const = default;
};

// The platform's colour equality: the squared distance of the four channels is below 1e-10,
// far below one 8-bit step, so colours painted from the same constants compare equal.
bool approximatelyEqual(const Color& x, const Color& y);

// A colour of four 8-bit channels; converts channel by channel by dividing by 255.
struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  Color toColor() const;
  bool operator==(const Color32&) const = default;
};

// Parses "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA". `out` is cleared to (0, 0, 0, 0) first, so a
// text that does not parse leaves it cleared; alpha defaults to 1 when the text has none.
bool parseHtmlColor(std::string_view text, Color& out);

// "#RRGGBBAA", each channel rounded to 8 bits.
std::string toHtmlRgba(const Color& c);

}  // namespace engine
