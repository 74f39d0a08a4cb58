#pragma once

#include <filesystem>

#include "engine/expected.h"

namespace host {

// A path that lies inside a folder once every symbolic link of both is followed.
struct PathInFolder {
  std::filesystem::path resolved;  // the file itself, with no link left in it
  std::filesystem::path relative;  // the same file from the resolved folder
};

// Resolves `path` (".." parts and symbolic links, as far as they exist) and accepts it only
// when it lands strictly inside `folder`, itself resolved. A link that leads out of the folder
// is refused as a "../" is, so that neither a read nor a write of the app's files can reach
// a file of the system through one. The reason names the path as given.
engine::Expected<PathInFolder> resolveInFolder(const std::filesystem::path& path,
                                               const std::filesystem::path& folder);

}  // namespace host
