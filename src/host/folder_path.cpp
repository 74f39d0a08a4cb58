/*
 * Decides whether a path stays inside a folder by resolving both and comparing them part by part.
 */
#include "host/folder_path.h"

namespace host {

engine::Expected<PathInFolder> resolveInFolder(const std::filesystem::path& path,
                                               const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(folder, ec);
  if (ec) {
    return engine::Unexpected{
        engine::Error{"cannot resolve the folder " + folder.string() + ": " + ec.message()}};
  }
  const fs::path resolved = fs::weakly_canonical(path, ec);
  if (ec) {
    return engine::Unexpected{
        engine::Error{"cannot resolve " + path.string() + ": " + ec.message()}};
  }
  fs::path relative = resolved.lexically_relative(base);
  // Comparing whole parts tells "/data/files2/a" from the folder "/data/files": it gives
  // "../files2/a" and is refused. "." is the folder itself, and an empty result means there is no
  // relative form.
  if (relative.empty() || relative == "." || *relative.begin() == "..") {
    return engine::Unexpected{
        engine::Error{path.string() + " lies outside the folder " + folder.string()}};
  }
  return PathInFolder{resolved, std::move(relative)};
}

}  // namespace host
