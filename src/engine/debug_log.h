#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/connection.h"

namespace engine {

// The platform's debug log: one text line per write. Every listener sees each line as it is
// written; the lines are kept for readers (tests, a start-up that failed), all of them unless a
// bound is set, so that a long run with a printing listener does not grow without end.
class DebugLog {
 public:
  using Listener = std::function<void(std::string_view line)>;

  void write(std::string_view line);

  const std::vector<std::string>& lines() const { return lines_; }
  // Keeps the last `count` lines at least, and at most twice as many: the older ones are dropped
  // in one go, so that a write costs no shifting on average.
  void keepLast(std::size_t count);
  bool contains(std::string_view line) const;
  // The listener hears every line from now on, for as long as the connection stands.
  Connection addListener(Listener listener) { return listeners_.connect(std::move(listener)); }

 private:
  std::vector<std::string> lines_;
  std::size_t kept_ = static_cast<std::size_t>(-1);
  Signal<std::string_view> listeners_;
};

}  // namespace engine
