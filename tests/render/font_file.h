/*
 * Loads the content's font from the folder named by COMPANION_SOURCE_DIR, and throws the loader's
 * message on failure so that no test runs without a font.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "render/font.h"
#include "render/resources.h"

namespace rendertest {

// The font the app's content ships.
inline render::Font appFont() {
  auto font = render::Font::fromFile(std::filesystem::path(std::getenv("COMPANION_SOURCE_DIR")) /
                                     "content" / render::kFontFile);
  if (!font) throw std::runtime_error(font.error().message);
  return std::move(font).value();
}

}  // namespace rendertest
