/*
 * Keeps preferences in memory and rewrites their JSON file after every change. load fills values_
 * with integers and texts and foreign_ with everything else; a setter goes through write, which
 * updates the maps, and save, which turns both into one text. That text is written at once or on
 * the save queue's thread, where writeFile shares only the save results with the frame thread,
 * under saveMutex_. Failures travel back through failedSaves_ until poll reports them to the
 * journal and the log.
 */
#include "host/file_preferences.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/journal.h"

namespace host {
namespace {

// Stored texts are Unicode, as on the phone, whose store holds Java strings: bytes that are not
// UTF-8 become U+FFFD. The file is JSON, which holds nothing else.
std::string asUnicode(const std::string& text) {
  // Dumping with the replace handler swaps invalid bytes for U+FFFD, where the default handler
  // would throw; parsing the result undoes the quoting and escapes.
  const std::string quoted =
      nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return nlohmann::json::parse(quoted).get<std::string>();
}

// Either absent or ok is set, or problem says why the file could not be read.
struct ReadOutcome {
  bool absent = false;
  bool ok = false;
  std::string text;
  std::string problem;
};

ReadOutcome readWholeFile(const std::string& path) {
  ReadOutcome out;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // A missing file can set the error code as well, so the type decides between an empty store and
  // a real problem. Links are followed, so one that leads nowhere counts as absent too.
  if (ec || status.type() == std::filesystem::file_type::not_found) {
    if (status.type() == std::filesystem::file_type::not_found) {
      out.absent = true;
      return out;
    }
    out.problem = "cannot inspect it: " + ec.message();
    return out;
  }
  // Tested before opening, since opening a named pipe, for one, could block.
  if (status.type() != std::filesystem::file_type::regular) {
    out.problem = "it is not a regular file";
    return out;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    out.problem = std::string("cannot open it: ") + std::strerror(errno);
    return out;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // An empty file passes as ok with an empty text, which load then finds to be invalid JSON.
  if (in.bad()) {
    out.problem = "cannot read it";
    return out;
  }
  out.ok = true;
  out.text = std::move(buffer).str();
  return out;
}

// The unsigned case must come first: is_number_integer is true for it as well, and
// 18446744073709551615 read as a long long would become -1 and seem to fit. 2147483647 fits,
// 2147483648 does not.
bool fitsInt(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return value.get<unsigned long long>() <= INT_MAX;
  if (value.is_number_integer()) {
    const long long v = value.get<long long>();
    return v >= INT_MIN && v <= INT_MAX;
  }
  return false;
}

// The first free "<path>.corrupt-<n>".
std::string corruptName(const std::string& path) {
  for (int n = 1;; ++n) {
    std::string candidate = path + ".corrupt-" + std::to_string(n);
    std::error_code ec;
    // Looks at the name itself without following a link, so a dangling link also counts as taken.
    // With "prefs.json.corrupt-1" present the result is "prefs.json.corrupt-2".
    if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) return candidate;
  }
}

}  // namespace

FilePreferences::FilePreferences(std::string path, Journal* journal)
    : path_(std::move(path)), journal_(journal) {
  load();
}

FilePreferences::~FilePreferences() {
  // Queued saves hold a pointer to this object, so it must not go before they have run. Failures
  // noted during this wait are not logged, as no poll follows.
  if (queue_) queue_->drain();
}

void FilePreferences::load() {
  removeStaleTemporaryFiles(path_);
  ReadOutcome file = readWholeFile(path_);
  if (file.absent) return;

  std::string problem = file.problem;
  if (file.ok) {
    auto json = nlohmann::json::parse(file.text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
      problem = "it is not valid JSON";
    } else if (!json.is_object()) {
      problem = "it does not hold an object of keys";
    } else {
      std::string foreignKeys;
      for (const auto& [key, value] : json.items()) {
        if (fitsInt(value)) {
          values_[key] = value.get<int>();
        } else if (value.is_string()) {
          values_[key] = value.get<std::string>();
        } else {
          // Kept as JSON text, which save parses back into the same value.
          foreign_[key] = value.dump();
          foreignKeys += (foreignKeys.empty() ? "\"" : ", \"") + key + "\"";
        }
      }
      if (!foreignKeys.empty()) {
        log("Preferences file " + path_ + " holds values that are neither an integer nor a text (" +
            foreignKeys + "); they read as absent and are kept in the file");
      }
    }
  }
  // A file that could not be read and one with unusable content are both moved aside below; an
  // object with foreign values is not a problem and stays in place.
  if (problem.empty()) return;

  values_.clear();
  foreign_.clear();
  const std::string aside = corruptName(path_);
  std::error_code ec;
  std::filesystem::rename(path_, aside, ec);
  if (ec) {
    // The file is still at path_, so from here on save refuses to write over it, while reads and
    // writes in memory go on working.
    mustNotReplace_ = true;
    log("Preferences file " + path_ + " is unusable (" + problem +
        ") and could not be moved aside (" + ec.message() + "); using defaults and not saving");
  } else {
    log("Preferences file " + path_ + " is unusable (" + problem + "); moved it to " + aside +
        " and started from defaults");
  }
}

int FilePreferences::getInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // get_if gives null when the key holds a text, and the default is returned.
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : defaultValue;
}

std::string FilePreferences::getString(const std::string& key,
                                       const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : defaultValue;
}

void FilePreferences::setInt(const std::string& key, int value) {
  write(key, value, std::to_string(value));
}

void FilePreferences::setString(const std::string& key, const std::string& value) {
  write(key, value, value);
}

void FilePreferences::write(const std::string& rawKey, Value value, const std::string& shown) {
  const std::string key = asUnicode(rawKey);
  if (auto* text = std::get_if<std::string>(&value)) *text = asUnicode(*text);
  values_[key] = std::move(value);
  // Keeps each key in one map only; otherwise the old foreign value would linger beside the new
  // one.
  foreign_.erase(key);
  // Recorded before the save, so a "pref-not-saved" entry follows the change it belongs to. The
  // value is shown as the app gave it, before invalid bytes are replaced.
  if (journal_) journal_->record("pref", key + "=" + shown);
  save();
}

void FilePreferences::save() {
  if (mustNotReplace_) {
    {
      std::lock_guard lock(saveMutex_);
      lastSaveError_ = "the unusable file " + path_ + " could not be moved aside";
    }
    reportFailedSave(lastSaveError());
    return;
  }
  // The whole text is built on the calling thread, so the queue's thread never reads the maps
  // while a setter changes them.
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, text] : foreign_)
    json[key] = nlohmann::json::parse(text);
  for (const auto& [key, value] : values_) {
    std::visit([&json, &key = key](const auto& v) { json[key] = v; }, value);
  }
  std::string text = json.dump(2) + "\n";
  if (queue_) {
    // The save takes its own copy of the fault hook: the frame thread may set another meanwhile.
    queue_->submit(path_,
                   [this, text = std::move(text), faults = faults_] { writeFile(text, faults); });
  } else {
    writeFile(text, faults_);
    poll();
  }
}

// Runs on the queue's thread when there is a queue, so it must not touch the log, the journal or
// the maps; it leaves its result under the lock for the frame thread.
void FilePreferences::writeFile(const std::string& text, const AtomicWriteFaultHook& faults) {
  std::string error;
  bool written = false;
  // An exception becomes an ordinary failed save and does not escape into the queue's thread.
  try {
    auto result = writeFileAtomically(path_, text, faults);
    written = result.hasValue();
    if (!written) error = std::move(result).error().message;
  } catch (const std::exception& e) {
    error = e.what();
  }
  std::lock_guard lock(saveMutex_);
  lastSaveError_ = written ? std::string() : error;
  if (!written) {
    failedSaves_.push_back(error);
    saveFailed_.store(true, std::memory_order_release);
  }
}

void FilePreferences::logFailedSaves() {
  // poll() tests with a plain load: the exchange locks the bus.
  if (!saveFailed_.exchange(false, std::memory_order_acquire)) return;
  std::vector<std::string> failed;
  {
    std::lock_guard lock(saveMutex_);
    failed.swap(failedSaves_);
  }
  // Reported after the lock is released, so the log sink may call lastSaveError without a
  // deadlock.
  for (const auto& error : failed)
    reportFailedSave(error);
}

void FilePreferences::reportFailedSave(const std::string& error) {
  // The write's own trace line said the value is stored: this one says the file did not take it.
  if (journal_) journal_->record("pref-not-saved", error);
  log("Preferences not saved: " + error);
}

std::string FilePreferences::lastSaveError() const {
  std::lock_guard lock(saveMutex_);
  return lastSaveError_;
}

void FilePreferences::setLog(LogSink sink) {
  log_ = std::move(sink);
  if (!log_) return;
  // Taken out of the member first, so that a sink which sets another sink does not get the same
  // lines twice.
  auto pending = std::move(pendingLog_);
  pendingLog_.clear();
  for (const auto& line : pending)
    log_(line);
}

void FilePreferences::log(std::string line) {
  if (log_) {
    log_(line);
  } else {
    pendingLog_.push_back(std::move(line));
  }
}

}  // namespace host
