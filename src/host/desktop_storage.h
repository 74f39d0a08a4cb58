#pragma once

#include <string>

#include "host/atomic_file.h"
#include "platform/storage.h"

namespace host {

class Journal;

// The app's folders on the desktop, and file writes that replace a file atomically. A write
// lands inside the persistent data folder or not at all: a path that leads out of it, by ".."
// or through a symbolic link, is refused. Each file written is recorded in the journal as
// "file" with its path relative to the persistent data folder and its size.
class DesktopStorage : public platform::Storage {
 public:
  // Both folders without a trailing "/" (one is dropped). The persistent data folder must exist;
  // stale temporary files of interrupted writes in it are removed.
  DesktopStorage(std::string dataFolder, std::string packedAssetsFolder,
                 Journal* journal = nullptr);

  std::string dataFolder() const override { return dataFolder_; }
  std::string packedAssetsFolder() const override { return packedAssetsFolder_; }
  engine::Expected<void> writeAllBytes(const std::string& path,
                                       const platform::Bytes& bytes) override;

  void setFaultHook(AtomicWriteFaultHook faults) { faults_ = std::move(faults); }

 private:
  std::string dataFolder_;
  std::string packedAssetsFolder_;
  Journal* journal_ = nullptr;
  AtomicWriteFaultHook faults_;
};

}  // namespace host
