#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// One observable output of the app: when (scenario seconds), what kind, and its details in the
// trace's own form, e.g. {12.5, "scene", "RobloxGuide0"} or {3.0, "pref", "GDPRKEYBEN=1"}.
struct JournalEntry {
  double time = 0.0;
  std::string kind;
  std::string detail;
};

// The ordered record of everything the app sends out. Services record into it; the headless
// runner prints it as the trace.
class Journal {
 public:
  using Clock = std::function<double()>;

  // The time source for new entries (the scenario clock); 0 until set.
  void setClock(Clock clock) { clock_ = std::move(clock); }
  double now() const { return clock_ ? clock_() : 0.0; }

  void record(std::string kind, std::string detail);
  const std::vector<JournalEntry>& entries() const { return entries_; }
  void addListener(std::function<void(const JournalEntry&)> listener) {
    listeners_.push_back(std::move(listener));
  }
  // Entries of one kind, in order (for tests).
  std::vector<JournalEntry> ofKind(std::string_view kind) const;

  // "12.345 kind detail": three decimals, and a line feed in the detail written as "\n".
  static std::string format(const JournalEntry& entry);
  // A JSON string literal of `text`, quotes included.
  static std::string quote(std::string_view text);

 private:
  Clock clock_;
  std::vector<JournalEntry> entries_;
  std::vector<std::function<void(const JournalEntry&)>> listeners_;
};

}  // namespace host
