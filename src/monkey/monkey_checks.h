#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/component_type.h"
#include "host/journal.h"

namespace cli {

// The invariants a monkey run holds the app to, each answering what broke (empty when nothing).

// Each trace line: "SECONDS.MMM kind[ detail]", one line of UTF-8 text without control
// characters (a tab aside), its time never before the previous line's.
class TraceLineCheck {
 public:
  std::string check(std::string_view line);

 private:
  double lastTime_ = 0.0;
};

// A debug-log line with the runtime's report of an exception that escaped a component's code:
// "PATH: TYPE: WHAT" for a call, "TYPE routine ended by an error..." for a routine.
bool isEscapedException(std::string_view logLine, const engine::ComponentRegistry& types);

// Whether the app would find its preferences file unusable: the app's own reader tries a copy of
// it in `scratchFolder`. An absent file is fine.
std::string unreadablePreferences(const std::string& path, const std::string& scratchFolder);

// The resident memory of the process, sampled as a long run goes on. What the journal and the
// debug log hold is kept by design (every line stays readable until the process ends) and is
// taken off; what is left may not grow by more than `bound` bytes after the first sample.
class MemoryWatch {
 public:
  explicit MemoryWatch(std::size_t bound) : bound_(bound) {}
  // A sample, with the bytes the journal and the log hold now.
  std::string sample(std::size_t kept);

  std::size_t firstResident() const { return first_; }
  std::size_t lastResident() const { return last_; }
  std::size_t peakResident() const { return peak_; }
  std::size_t lastKept() const { return lastKept_; }

 private:
  std::size_t bound_;
  bool started_ = false;
  std::size_t first_ = 0, firstKept_ = 0, last_ = 0, peak_ = 0, lastKept_ = 0;
};

// The resident size of this process in bytes (0 where it cannot be read); under the address
// sanitizer, the heap in use.
std::size_t residentBytes();
// The heap bytes the journal's entries take, about.
std::size_t journalBytes(const host::Journal& journal);
// The heap bytes of a list of lines, about.
std::size_t linesBytes(const std::vector<std::string>& lines);

}  // namespace cli
