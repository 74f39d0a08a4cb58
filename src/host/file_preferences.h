#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/atomic_file.h"
#include "host/save_queue.h"
#include "platform/preferences.h"

namespace host {

class Journal;

// Stored preferences kept in one JSON file, an object of keys to integers or texts. A key holds
// one value: writing a text replaces an integer of the same key and the other way round, and
// reading a key of the other kind gives the default.
//
// A value of any other kind (a fraction, an integer beyond 32 bits, a boolean, null, an array,
// an object) is not the store's to judge: its key reads as absent, the keys are named in one
// debug-log line at load, and the value is written back unchanged by every save until the app
// writes that key itself. The other keys are read as usual.
//
// Every write replaces the whole file atomically, so a crash or a kill at any moment leaves the
// old or the new content. With a save queue the file is written on the queue's thread and the
// frame loop does not wait for the disk; a failed save then reaches the log at the next poll(). A
// file that cannot be read, or that is not a JSON object, is moved aside to "<file>.corrupt-<n>"
// (kept, never deleted), reported with one debug-log line, and the store starts from defaults.
class FilePreferences : public platform::Preferences {
 public:
  using LogSink = std::function<void(std::string_view line)>;

  // Loads `path`; an absent file is an empty store. Writes are recorded in `journal` when given.
  explicit FilePreferences(std::string path, Journal* journal = nullptr);
  // Waits for its saves still queued.
  ~FilePreferences() override;
  FilePreferences(const FilePreferences&) = delete;
  FilePreferences& operator=(const FilePreferences&) = delete;

  int getInt(const std::string& key, int defaultValue) const override;
  void setInt(const std::string& key, int value) override;
  std::string getString(const std::string& key, const std::string& defaultValue) const override;
  void setString(const std::string& key, const std::string& value) override;

  // Where the debug-log lines go (a corrupt file found at load, a failed save). Lines written
  // before a sink is set are kept and handed to it when it is set.
  void setLog(LogSink sink);
  void setFaultHook(AtomicWriteFaultHook faults) { faults_ = std::move(faults); }
  // Saves from now on go through `queue`, which must outlive the preferences; null saves at once.
  void setSaveQueue(SaveQueue* queue) { queue_ = queue; }
  // Hands the failures of saves made on the queue's thread to the log. Frame thread. Almost every
  // frame has none: a plain load says so, without a call.
  void poll() {
    if (saveFailed_.load(std::memory_order_relaxed)) logFailedSaves();
  }

  const std::string& path() const { return path_; }
  // The reason the last finished save failed; empty when it succeeded.
  std::string lastSaveError() const;

 private:
  using Value = std::variant<int, std::string>;

  void load();
  void write(const std::string& key, Value value, const std::string& shown);
  void save();
  void writeFile(const std::string& text, const AtomicWriteFaultHook& faults);
  void log(std::string line);
  // A save that failed: its trace line and its line in the debug log.
  void reportFailedSave(const std::string& error);
  void logFailedSaves();

  std::string path_;
  Journal* journal_ = nullptr;
  std::map<std::string, Value> values_;
  // The values of other kinds, as JSON texts, kept for the saves.
  std::map<std::string, std::string> foreign_;
  AtomicWriteFaultHook faults_;
  LogSink log_;
  std::vector<std::string> pendingLog_;
  SaveQueue* queue_ = nullptr;
  // Written by the thread that saves, read by the frame thread.
  mutable std::mutex saveMutex_;
  std::string lastSaveError_;
  std::vector<std::string> failedSaves_;
  // Set with failedSaves_ under the lock: poll() takes the lock only when a save failed.
  std::atomic<bool> saveFailed_{false};
  // Set when an unreadable file could not be moved aside: saving would destroy it.
  bool mustNotReplace_ = false;
};

}  // namespace host
