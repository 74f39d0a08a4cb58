#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/connection.h"
#include "host/clock.h"

namespace host {

// The typed forms of the entries that readers act on rather than print: what the phone showed
// or started, as it was, before the trace quotes and escapes it.
struct ToastShown {
  std::string text;
};
struct IntentStarted {
  // Name and value pairs, in the order the trace lists them.
  std::vector<std::pair<std::string, std::string>> fields;
};
struct UriOpened {
  std::string uri;
};
using TypedEntry = std::variant<std::monostate, ToastShown, IntentStarted, UriOpened>;

// One observable output of the app: when (scenario seconds), what kind, and its details in the
// trace's own form, e.g. {12.5, "scene", "RobloxGuide0"} or {3.0, "pref", "GDPRKEYBEN=1"}; some
// kinds carry a typed form as well.
struct JournalEntry {
  double time = 0.0;
  std::string kind;
  std::string detail;
  TypedEntry typed;
};

// The ordered record of everything the app sends out. Services record into it; the headless
// runner prints it as the trace.
class Journal {
 public:
  // New entries are stamped with the time of `clock`, which outlives the journal.
  explicit Journal(const Clock& clock) : clock_(&clock) {}
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  double now() const { return clock_->seconds(); }

  void record(std::string kind, std::string detail);
  // Typed entries, with their trace form: "toast" and the quoted text; "intent" and its fields
  // as name="value" pairs; "uri" and the quoted URI.
  void record(ToastShown toast);
  void record(IntentStarted intent);
  void record(UriOpened uri);
  // The entries kept: all of them, unless a bound is set.
  const std::vector<JournalEntry>& entries() const { return entries_; }
  // Keeps the last `count` entries at least, and at most twice as many: a run whose listeners
  // print each entry as it comes need not keep them all.
  void keepLast(std::size_t count);
  // The listener hears every new entry for as long as the connection stands.
  engine::Connection addListener(std::function<void(const JournalEntry&)> listener) {
    return listeners_.connect(std::move(listener));
  }
  // Entries of one kind, in order (for tests).
  std::vector<JournalEntry> ofKind(std::string_view kind) const;

  // "12.345 kind detail": three decimals, and a line feed in the detail written as "\n".
  static std::string format(const JournalEntry& entry);
  // A JSON string literal of `text`, quotes included.
  static std::string quote(std::string_view text);

 private:
  void add(JournalEntry entry);

  const Clock* clock_;
  std::vector<JournalEntry> entries_;
  std::size_t kept_ = static_cast<std::size_t>(-1);
  engine::Signal<const JournalEntry&> listeners_;
};

}  // namespace host
