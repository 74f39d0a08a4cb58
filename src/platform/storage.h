#pragma once

#include <cstdint>
#include <string>

#include "engine/expected.h"
#include "platform/bytes.h"

namespace platform {

// The app's folders and file writes.
class Storage {
 public:
  virtual ~Storage() = default;
  // The app's persistent data folder, without a trailing "/".
  virtual std::string dataFolder() const = 0;
  // The folder (or URL prefix) of the app's packed assets, as the asset read expects it.
  virtual std::string packedAssetsFolder() const = 0;
  // Writes `bytes` to `path`, creating the file or replacing its content atomically. Creates no
  // folders, and writes nothing outside the data folder. When it fails, the reason; the old
  // content then stays.
  virtual engine::Expected<void> writeAllBytes(const std::string& path, const Bytes& bytes) = 0;
};

}  // namespace platform
