/*
 * Judges a monkey run by its trace lines, its debug-log lines, its preferences file and its
 * memory. The checks that give a reason return an empty string when nothing is wrong;
 * isEscapedException answers yes or no. TraceLineCheck and MemoryWatch carry state from call to
 * call, so one object has to see a run's lines or samples in order. The byte counters at the end
 * supply the figures for MemoryWatch: what the process uses, and what the journal and the log
 * account for.
 */
#include "monkey/monkey_checks.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host/file_preferences.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro tested above, while Clang answers through __has_feature. That question
// sits in a nested #if because a preprocessor without it could not parse the call.
#define COMPANION_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COMPANION_ADDRESS_SANITIZER 1
#endif
#endif
#if COMPANION_ADDRESS_SANITIZER
// The sanitizer's runtime has it; not every compiler ships the header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace cli {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whether the bytes are UTF-8: lead bytes and their continuations (overlong three- and
// four-byte forms aside).
bool validUtf8(std::string_view s) {
  // Each turn consumes one whole character. The lead byte gives the number of continuation bytes,
  // and 4 marks a byte that cannot lead, such as 0x80 or 0xc0. For e2 82 ac, extra is 2, both
  // followers match 10xxxxxx, and i moves on by 3.
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t extra = c < 0x80                 ? 0
                              : c >= 0xc2 && c <= 0xdf ? 1
                              : c >= 0xe0 && c <= 0xef ? 2
                              : c >= 0xf0 && c <= 0xf4 ? 3
                                                       : 4;
    // Tested before the loop reads ahead, so a character cut off at the end of the text is
    // refused.
    if (extra == 4 || s.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

std::size_t heapBytes(const std::string& s) {
  // Short texts live inside the string; a heap block has a header.
  return s.capacity() > 15 ? s.capacity() + 1 + 16 : 0;
}

}  // namespace

std::string TraceLineCheck::check(std::string_view line) {
  const auto bad = [&](const std::string& what) {
    return "a malformed trace line (" + what + "): " + std::string(line);
  };
  std::size_t i = 0;
  while (i < line.size() && isDigit(line[i]))
    ++i;
  // The length test comes before the digits are read, which keeps the reads inside the line. In
  // "12.345 log hi" i stops at 2, the time is the first 6 characters and the kind starts at 7.
  if (i == 0 || i + 4 > line.size() || line[i] != '.' || !isDigit(line[i + 1]) ||
      !isDigit(line[i + 2]) || !isDigit(line[i + 3])) {
    return bad("no time with three decimals");
  }
  const double time = std::strtod(std::string(line.substr(0, i + 4)).c_str(), nullptr);
  i += 4;
  if (i >= line.size() || line[i] != ' ') return bad("no kind after the time");
  const std::size_t kind = ++i;
  while (i < line.size() &&
         ((line[i] >= 'a' && line[i] <= 'z') || isDigit(line[i]) || (line[i] == '-' && i > kind)))
    ++i;
  if (i == kind || (line[kind] < 'a' || line[kind] > 'z')) return bad("the kind is not a word");
  if (i < line.size() && (line[i] != ' ' || i + 1 == line.size())) {
    return bad("the kind is not followed by a space and a detail");
  }
  for (char c : line) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7f) return bad("a control character");
  }
  if (!validUtf8(line)) return bad("not UTF-8");
  // Equal times pass, and the small margin absorbs rounding. lastTime_ moves only after a line has
  // passed every test.
  if (!std::isfinite(time) || time + 1e-9 < lastTime_) return bad("its time goes back");
  lastTime_ = time;
  return {};
}

bool isEscapedException(std::string_view line, const engine::ComponentRegistry& types) {
  constexpr std::string_view kRoutine = " routine ended by an error";
  if (const auto at = line.find(kRoutine); at != std::string_view::npos && at > 0) {
    if (types.find(line.substr(0, at))) return true;
  }
  for (std::size_t at = line.find(": "); at != std::string_view::npos;
       at = line.find(": ", at + 2)) {
    // Tries the text between each two neighbouring ": " as a type name. In "Home/Ad: AdButton:
    // boom" the first separator is at 7, so characters 9 to 16, "AdButton", are looked up.
    const std::size_t from = at + 2;
    const std::size_t end = line.find(": ", from);
    if (end == std::string_view::npos) break;
    if (at > 0 && types.find(line.substr(from, end - from))) return true;
  }
  return false;
}

std::string unreadablePreferences(const std::string& path, const std::string& scratchFolder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string copy = (fs::path(scratchFolder) / "prefs.json").string();
  // Whatever the folder held is deleted, so the caller must pass one used for nothing else.
  fs::remove_all(scratchFolder, ec);
  fs::create_directories(scratchFolder, ec);
  if (!fs::exists(path, ec)) return {};
  if (!fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ec)) {
    // Gone between the two looks: a save renamed a new file in, which the next look reads.
    if (!fs::exists(path)) return {};
    return "the preferences file " + path + " cannot be copied: " + ec.message();
  }
  std::string problem;
  host::FilePreferences reader(copy);
  // A problem counts only if it is reported during this call, since it is tested right after; of
  // several lines the last one stays.
  reader.setLog([&](std::string_view line) { problem = std::string(line); });
  if (problem.empty()) return {};
  return "the preferences file is unreadable: " + problem;
}

std::string MemoryWatch::sample(std::size_t kept) {
  const std::size_t resident = residentBytes();
  last_ = resident;
  lastKept_ = kept;
  peak_ = std::max(peak_, resident);
  if (!started_) {
    started_ = true;
    first_ = resident;
    firstKept_ = kept;
    return {};
  }
  // Signed, because either figure can shrink. From 100 MiB resident with 10 kept to 180 with 40
  // kept, the growth is 80 - 30 = 50 MiB; growth equal to the bound still passes.
  const long long grown = static_cast<long long>(resident) - static_cast<long long>(first_) -
                          (static_cast<long long>(kept) - static_cast<long long>(firstKept_));
  if (grown <= static_cast<long long>(bound_)) return {};
  return "memory growing: " + std::to_string(grown >> 20) + " MiB more than at the first sample (" +
         std::to_string(first_ >> 20) + " MiB resident then, " + std::to_string(resident >> 20) +
         " MiB now, of which the journal and the log keep " + std::to_string(kept >> 20) +
         " MiB), over the bound of " + std::to_string(bound_ >> 20) + " MiB";
}

std::size_t residentBytes() {
#if COMPANION_ADDRESS_SANITIZER
  // The sanitizer keeps freed blocks in quarantine and its shadow grows with them: the process's
  // resident size says little there, and the heap in use says what grows.
  return __sanitizer_get_current_allocated_bytes();
#else
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  // The second field of statm counts pages, not bytes: 25600 pages of 4096 bytes are 100 MiB.
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
#endif
}

std::size_t journalBytes(const host::Journal& journal) {
  const auto& entries = journal.entries();
  // Capacity, not size, since reserved slots take memory too. Short strings are already covered by
  // sizeof, so heapBytes adds only separate blocks.
  std::size_t bytes = entries.capacity() * sizeof(host::JournalEntry);
  for (const auto& e : entries) {
    bytes += heapBytes(e.kind) + heapBytes(e.detail);
    if (const auto* toast = std::get_if<host::ToastShown>(&e.typed))
      bytes += heapBytes(toast->text);
    if (const auto* uri = std::get_if<host::UriOpened>(&e.typed)) bytes += heapBytes(uri->uri);
    if (const auto* intent = std::get_if<host::IntentStarted>(&e.typed)) {
      bytes += intent->fields.capacity() * sizeof(intent->fields[0]);
      for (const auto& [name, value] : intent->fields)
        bytes += heapBytes(name) + heapBytes(value);
    }
  }
  return bytes;
}

std::size_t linesBytes(const std::vector<std::string>& lines) {
  std::size_t bytes = lines.capacity() * sizeof(std::string);
  for (const auto& line : lines)
    bytes += heapBytes(line);
  return bytes;
}

}  // namespace cli
