#pragma once

#include <cstdint>
#include <string>

#include "world/world.h"

namespace cli {

// The monkey's own draws (splitmix64), so that a seed gives the same events in every build.
class MonkeyDice {
 public:
  explicit MonkeyDice(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // 0 <= k < n, for n > 0.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }

 private:
  std::uint64_t state_;
};

// Draws the monkey's next event for the world as it is, as a line of a script: taps on the
// controls shown and touches anywhere, the back key, focus changes, network flaps, changes of
// the ad network's and the network's answers, restarts, stops and starts, and waits. Lines are
// valid script lines, and the app's actions come only while the app runs.
class MonkeyEvents {
 public:
  explicit MonkeyEvents(std::uint64_t seed) : dice_(seed) {}
  std::string next(World& world);

 private:
  std::string onApp(World& world);
  std::string tapShownControl(World& world);
  std::string touchAnywhere(World& world);
  std::string focus();
  std::string setting();
  std::string wait();

  MonkeyDice dice_;
  bool focused_ = true;
  bool online_ = true;
};

}  // namespace cli
