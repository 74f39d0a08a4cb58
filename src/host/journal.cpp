/*
 * Stamps the app's outputs with the clock's time, stores them and passes them to listeners. The
 * record overloads build the printable detail, typed ones keeping the raw value beside it, and
 * hand the entry to add, which stores, trims and then notifies. format makes one trace line of an
 * entry, and quote escapes text placed inside a detail.
 */
#include "host/journal.h"

#include <cstdio>

namespace host {

void Journal::record(std::string kind, std::string detail) {
  add(JournalEntry{now(), std::move(kind), std::move(detail), {}});
}

void Journal::record(ToastShown toast) {
  // The detail is built first, because the toast is moved from in the next statement.
  std::string detail = quote(toast.text);
  add(JournalEntry{now(), "toast", std::move(detail), std::move(toast)});
}

void Journal::record(IntentStarted intent) {
  std::string detail;
  for (const auto& [name, value] : intent.fields) {
    if (!detail.empty()) detail += ' ';
    detail += name + "=" + quote(value);
  }
  add(JournalEntry{now(), "intent", std::move(detail), std::move(intent)});
}

void Journal::record(UriOpened uri) {
  std::string detail = quote(uri.uri);
  add(JournalEntry{now(), "uri", std::move(detail), std::move(uri)});
}

// Drops the oldest entries at once: with 250 stored, a count of 100 leaves the newest 100.
// References into entries() do not survive the erase.
void Journal::keepLast(std::size_t count) {
  kept_ = count;
  if (entries_.size() > count) {
    entries_.erase(entries_.begin(), entries_.end() - static_cast<long>(count));
  }
}

void Journal::add(JournalEntry entry) {
  entries_.push_back(std::move(entry));
  // Trims only at twice the bound, which spreads the cost of erasing: with kept_ at 100 the list
  // grows to 199, and the 200th entry cuts it back to 100. Subtracting rather than doubling kept_
  // avoids overflow at its default, the largest size_t.
  const auto trim = [this] {
    if (entries_.size() > kept_ && entries_.size() - kept_ >= kept_) keepLast(kept_);
  };
  if (listeners_.empty()) return trim();
  // A copy: a listener that records in turn moves the entries, and the trim may drop this one.
  const JournalEntry added = entries_.back();
  trim();
  listeners_.raise(added);
}

std::vector<JournalEntry> Journal::ofKind(std::string_view kind) const {
  std::vector<JournalEntry> out;
  for (const auto& e : entries_) {
    if (e.kind == kind) out.push_back(e);
  }
  return out;
}

std::string Journal::format(const JournalEntry& entry) {
  char time[32];
  std::snprintf(time, sizeof time, "%.3f", entry.time);
  std::string out = std::string(time) + " " + entry.kind;
  if (!entry.detail.empty()) {
    out += ' ';
    for (char c : entry.detail) {
      if (c == '\n') {
        out += "\\n";
      } else if (c == '\r') {
        out += "\\r";
      } else {
        out += c;
      }
    }
  }
  return out;
}

std::string Journal::quote(std::string_view text) {
  std::string out = "\"";
  // Read as unsigned, bytes from 0x80 up stay out of the control-character case below, so UTF-8
  // text passes through unchanged.
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace host
