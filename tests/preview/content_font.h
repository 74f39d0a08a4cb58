#pragma once

#include <cstdlib>
#include <filesystem>

#include "render/resources.h"

namespace previewtest {

// Puts the app's font into a test's content folder, where the renderer reads it.
inline void copyAppFont(const std::filesystem::path& content) {
  const auto source = std::filesystem::path(std::getenv("COMPANION_SOURCE_DIR")) / "content";
  std::filesystem::create_directories(content / "fonts");
  std::filesystem::copy_file(source / render::kFontFile, content / render::kFontFile);
}

}  // namespace previewtest
