#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/expected.h"
#include "engine/regular_file.h"
#include "host/folder_assets.h"
#include "platform/bytes.h"

namespace host {

// A read of one asset of a folder on a thread of its own, started at construction, so that the
// thread that asked for it goes on while the disk works. The read holds the asset to `limit`
// before it reads it, and an allocation failure on its thread is the read's failure (NoMemory),
// never the process's end.
class BackgroundFileRead {
 public:
  using Outcome = engine::Expected<platform::Bytes, engine::FileError>;

  // Reads `name` of `assets` (a copy of which the thread keeps) within `limit`.
  BackgroundFileRead(FolderAssets assets, std::string name, std::size_t limit);
  // Does not wait: a read still running finishes on its own thread and drops its bytes.
  ~BackgroundFileRead();
  BackgroundFileRead(const BackgroundFileRead&) = delete;
  BackgroundFileRead& operator=(const BackgroundFileRead&) = delete;

  // Waits until the read is over.
  void wait() const;
  // Waits, then hands the bytes over, or why there are none. Once.
  Outcome take();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace host
