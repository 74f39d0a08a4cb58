#include "engine/debug_log.h"

#include <algorithm>

namespace engine {

void DebugLog::write(std::string_view line) {
  lines_.emplace_back(line);
  if (lines_.size() > kept_ && lines_.size() - kept_ >= kept_) keepLast(kept_);
  listeners_.raise(line);
}

void DebugLog::keepLast(std::size_t count) {
  kept_ = count;
  if (lines_.size() > count) lines_.erase(lines_.begin(), lines_.end() - static_cast<long>(count));
}

bool DebugLog::contains(std::string_view line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace engine
