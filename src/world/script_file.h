#pragma once

#include <cstddef>
#include <string>

#include "engine/expected.h"

namespace cli {

// The largest script read: far more than any scenario needs.
inline constexpr std::size_t kMaxScriptBytes = std::size_t{16} << 20;

// Reads the script file at `path`. It must be a regular file of at most kMaxScriptBytes: a
// device, a pipe or a huge file would otherwise be read until memory runs out or for ever.
engine::Expected<std::string> readScriptFile(const std::string& path);

}  // namespace cli
