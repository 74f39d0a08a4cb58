#include "engine/debug_log.h"

#include <algorithm>

namespace engine {

void DebugLog::write(std::string_view line) {
  lines_.emplace_back(line);
  for (const auto& listener : listeners_)
    listener(line);
}

bool DebugLog::contains(std::string_view line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace engine
