#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/connection.h"

namespace engine {

// The platform's debug log: one text line per write. Lines are kept so tests can read them, and
// every listener sees each line as it is written.
class DebugLog {
 public:
  using Listener = std::function<void(std::string_view line)>;

  void write(std::string_view line);

  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view line) const;
  // The listener hears every line from now on, for as long as the connection stands.
  Connection addListener(Listener listener) { return listeners_.connect(std::move(listener)); }

 private:
  std::vector<std::string> lines_;
  Signal<std::string_view> listeners_;
};

}  // namespace engine
