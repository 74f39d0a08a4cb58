#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "monkey/monkey_road.h"

namespace cli {

struct MonkeyOptions {
  std::uint64_t seed = 1;
  // Events to play, unless `appHours` is set: then as many as that much app time takes.
  long long events = 10000;
  double appHours = 0;
  // The app's content folder; the device's data folder (empty: a fresh temporary device).
  std::string content;
  std::string data;
  // How much the memory may grow beyond what the journal and the debug log keep.
  std::size_t memoryBound = std::size_t{64} << 20;
  // Seconds of real time an event may take before the app counts as hung.
  int hangSeconds = 120;
  // Progress on stderr, for a terminal.
  bool progress = false;
  // A file for the trace, when given.
  std::string trace;
};

// Additions for tests: an invariant of their own on each trace line (what broke, or nothing),
// and the trace itself, line by line.
struct MonkeyHooks {
  std::function<std::optional<std::string>(std::string_view traceLine)> traceCheck;
  std::function<void(std::string_view traceLine)> trace;
};

struct MonkeyOutcome {
  // What broke, empty when every invariant held to the end.
  std::string broken;
  // The events played, as script lines; after a break the last one is the one it happened in.
  MonkeyRoad road;
  double appSeconds = 0;
  // Resident memory at the first sample, at the last and at its highest, and what the journal
  // and the log kept at the last sample, in bytes.
  std::size_t firstResident = 0, lastResident = 0, peakResident = 0, kept = 0;

  bool passed() const { return broken.empty(); }
};

// Plays random events on a simulated device, as a user who taps everything would, and stops at
// the first broken invariant: a crash or a sanitizer report, an exception that reached the
// runtime or the host, a malformed trace line, a preferences file the app cannot read, memory
// growing, a hang. The events are played in a child process, so that even a crash is reported
// with the road to it.
MonkeyOutcome runMonkey(const MonkeyOptions& options, const MonkeyHooks& hooks = {});

// The script that replays a broken run's road with `runCommand` (`companion run --seed SEED`
// and the folders), its first lines comments that say what broke. `dataBefore`, when the run
// began on a data folder that held files: a copy of it as it was, for the replay to start from.
std::string replayScript(const MonkeyOptions& options, const MonkeyOutcome& outcome,
                         std::string_view runCommand, std::string_view dataBefore = {});

// `companion monkey`: a run, its progress on a terminal, and its report: a summary line on
// stdout when it passed (exit 0); else what broke on stderr and the replay script on stdout
// (exit 1). The content folder is the default one when empty.
int monkeyCommand(MonkeyOptions options);

// The child's side: plays the events, reporting each on `channel` (a file descriptor) before it
// runs. Answers the child's exit code.
int playMonkey(const MonkeyOptions& options, const MonkeyHooks& hooks, int channel);

}  // namespace cli
