#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/expected.h"
#include "engine/regular_file.h"

namespace engine {

// The largest scene file (or manifest) read: far more than any scene needs.
inline constexpr std::size_t kMaxSceneFileBytes = std::size_t{16} << 20;

// Where a scene library reads from: the files of one folder of the app's content, by name
// ("Loading.json", "manifest.json"). On every device the app's assets give them
// (platform/assets.h); `folderSceneFiles` reads a folder of the disk itself, for tools and tests.
class SceneFiles {
 public:
  virtual ~SceneFiles() = default;
  // The names of the folder's files, sorted.
  virtual std::vector<std::string> names() const = 0;
  // Whether the folder has a file of that name.
  virtual bool contains(const std::string& name) const = 0;
  // The file's text; refused, before it is read, when it is larger than `limit`.
  virtual Expected<std::string, FileError> read(const std::string& name,
                                                std::size_t limit) const = 0;
};

// The scene files of a folder, read by the content reader (engine/regular_file.h).
std::unique_ptr<const SceneFiles> folderSceneFiles(std::filesystem::path folder);

}  // namespace engine
