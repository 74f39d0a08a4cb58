#include "engine/debug_log.h"

#include <algorithm>

namespace engine {

void DebugLog::write(std::string_view line) {
  lines_.emplace_back(line);
  listeners_.raise(line);
}

bool DebugLog::contains(std::string_view line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace engine
