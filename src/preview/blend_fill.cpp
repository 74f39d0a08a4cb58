/*
 * Blends one colour over a rectangle in software, writing into the surface's own pixels, with the
 * rectangle cut to the surface first.
 */
#include "preview/blend_fill.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace preview {

void blendFill(SDL_Surface& surface, const SDL_Rect& area, SDL_Color color) {
  const int left = std::max(area.x, 0);
  const int top = std::max(area.y, 0);
  const int right = std::min(area.x + area.w, surface.w);
  const int bottom = std::min(area.y + area.h, surface.h);
  if (left >= right || top >= bottom) return;
  // Each channel's result depends on its old value only: four tables of 256 entries, already
  // shifted into place, make a pixel four lookups.
  const std::uint32_t a = color.a;
  const std::uint32_t keep = 255 - a;
  std::array<std::uint32_t, 256> alpha, red, green, blue;
  for (std::uint32_t d = 0; d < 256; ++d) {
    // Adding 127 rounds to the nearest value instead of down. Source 200 at alpha 180 over 50
    // gives 39750 / 255 = 155.9, stored as 156.
    const auto mix = [&](std::uint32_t source) { return (source * a + d * keep + 127) / 255; };
    alpha[d] = mix(255) << 24;
    red[d] = mix(color.r) << 16;
    green[d] = mix(color.g) << 8;
    blue[d] = mix(color.b);
  }
  for (int y = top; y < bottom; ++y) {
    // The pitch counts bytes, so the row's offset is added to a byte pointer before the cast to
    // 32-bit pixels.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) +
                                                 y * surface.pitch);
    for (int x = left; x < right; ++x) {
      const std::uint32_t p = row[x];
      row[x] = alpha[p >> 24] | red[(p >> 16) & 0xff] | green[(p >> 8) & 0xff] | blue[p & 0xff];
    }
  }
}

}  // namespace preview
