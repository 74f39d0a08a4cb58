#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/bytes.h"

namespace host {

// Reads a whole file into one buffer of the file's size: the bytes, or nothing when the file
// cannot be opened or read. `path` has its links resolved already: a link in its place is not
// followed.
std::optional<platform::Bytes> readWholeFile(const std::string& path);

// A whole-file read on a thread of its own, started at construction, so that the thread that
// asked for it goes on while the disk works.
class BackgroundFileRead {
 public:
  explicit BackgroundFileRead(std::string path);
  // Does not wait: a read still running finishes on its own thread and drops its bytes.
  ~BackgroundFileRead();
  BackgroundFileRead(const BackgroundFileRead&) = delete;
  BackgroundFileRead& operator=(const BackgroundFileRead&) = delete;

  // Waits until the read is over.
  void wait() const;
  // Waits, then hands the bytes over (nothing when the file could not be read). Once.
  std::optional<platform::Bytes> take();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace host
