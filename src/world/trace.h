#pragma once

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/journal.h"

namespace cli {

enum class TraceFormat {
  Text,  // "12.017 scene RobloxGuide0"
  Json,  // {"t":12.017,"kind":"scene","name":"RobloxGuide0"}
};

struct TraceOptions {
  TraceFormat format = TraceFormat::Text;
  // The kinds written; every kind when empty.
  std::set<std::string, std::less<>> only;
};

// One line of the trace: a journal entry as the trace shows it.
struct TraceLine {
  double time = 0.0;
  std::string kind;
  std::string detail;
};

// The trace of a run: each journal entry, its folders written by name (the device's data folder
// as <data>, the app's content as <content>) so that two runs of one script trace the same
// bytes, in text or as JSON, and only the kinds asked for. Each line is flushed as it is written.
// While asked to, it keeps the lines, written or not, for a script's expectations to look at; the
// ones looked at for the last time can be let go.
class Trace {
 public:
  Trace(std::ostream& out, TraceOptions options);

  // A folder that the trace names instead of writing it out, e.g. {"/tmp/device-1", "<data>"}:
  // by its path as given and, where links lead elsewhere, by the path they lead to, which is
  // what messages about the files a link leads to show. A path is named wherever it stands
  // whole: up to the end of the text or any character that cannot continue a name (a "/", a
  // quote, a space, a ":", a bracket).
  void nameFolder(const std::filesystem::path& folder, std::string name);
  // The text with the named folders written by name, as in the trace's lines.
  std::string withFolderNames(std::string text) const;

  void write(const host::JournalEntry& entry);
  // Keeps the lines from now on (off: none is kept, as a long run without expectations needs).
  void keepLines(bool keep) { keep_ = keep; }
  // Lines are counted from the first written: end() is the count so far, and line(i) the i-th,
  // for i from the first kept one.
  std::size_t end() const { return forgotten_ + lines_.size(); }
  const TraceLine& line(std::size_t i) const { return lines_[i - forgotten_]; }
  // Lets go of the kept lines before the i-th.
  void forgetBefore(std::size_t i);
  void flush() { out_.flush(); }

  static std::string text(const TraceLine& line);
  static std::string json(const TraceLine& line);

 private:
  std::ostream& out_;
  TraceOptions options_;
  // Longest folder first, so that a folder inside another is named as itself.
  std::vector<std::pair<std::string, std::string>> folders_;
  std::vector<TraceLine> lines_;
  std::size_t forgotten_ = 0;
  bool keep_ = false;
};

}  // namespace cli
