#pragma once

#include <cstdint>
#include <vector>

namespace preview {

// A picture of the screen as read back from the renderer: RGBA bytes, rows from the top.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

}  // namespace preview
