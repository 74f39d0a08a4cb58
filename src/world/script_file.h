#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/expected.h"

namespace cli {

// The largest script read: far more than any scenario needs.
inline constexpr std::size_t kMaxScriptBytes = std::size_t{16} << 20;

// Reads the script file at `path`. It must be a regular file of at most kMaxScriptBytes: a
// device, a pipe or a huge file would otherwise be read until memory runs out or for ever.
engine::Expected<std::string> readScriptFile(const std::string& path);

// The typical road's script from its file, read when the program runs (as the scenes are), by
// the same rules as any script; nothing when there is no such file, so that the built-in copy
// runs instead.
engine::Expected<std::optional<std::string>> readRoadScript(const std::filesystem::path& file);

}  // namespace cli
