// Colour texts: a text that parses gives channels in 0..1 that print and parse back to the same
// colour; one that does not leaves the colour cleared.
#include <cstdint>
#include <string_view>

#include "engine/check.h"
#include "engine/color.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::Color color{0.5f, 0.5f, 0.5f, 0.5f};
  if (!engine::parseHtmlColor(text, color)) {
    ENGINE_CHECK(color == engine::Color{}, "a failed parse clears the colour");
    return 0;
  }
  for (float channel : {color.r, color.g, color.b, color.a})
    ENGINE_CHECK(channel >= 0.0f && channel <= 1.0f, "channels lie in 0..1");
  engine::Color again;
  ENGINE_CHECK(engine::parseHtmlColor(engine::toHtmlRgba(color), again), "printed colours parse");
  ENGINE_CHECK(engine::approximatelyEqual(color, again), "a printed colour parses back the same");
  return 0;
}
