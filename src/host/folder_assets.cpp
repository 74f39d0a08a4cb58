/*
 * Serves assets from a folder on disk by turning asset names into paths for the engine's file
 * readers. list, size and read check a name with validAssetName before it becomes a path.
 */
#include "host/folder_assets.h"

#include "engine/paths.h"

namespace host {

namespace {

engine::Unexpected<engine::FileError> noAsset(std::string_view name) {
  return engine::Unexpected{engine::FileError{engine::FileFailure::Missing,
                                              "\"" + std::string(name) + "\" names no asset"}};
}

}  // namespace

FolderAssets::FolderAssets(std::string folder) : folder_(std::move(folder)) {}

// Joins without checking the name, so callers outside this class must validate it themselves.
std::string FolderAssets::path(std::string_view name) const {
  return engine::joinPath(folder_, name);
}

std::vector<std::string> FolderAssets::list(std::string_view folder) const {
  // An empty name stands for the top folder and is handled before the check; a name that fails the
  // check gives an empty list, not an error.
  if (folder.empty()) return engine::regularFilesIn(folder_);
  if (!platform::validAssetName(folder)) return {};
  return engine::regularFilesIn(path(folder));
}

engine::Expected<std::uint64_t, engine::FileError> FolderAssets::size(std::string_view name) const {
  if (!platform::validAssetName(name)) return noAsset(name);
  return engine::regularFileSize(path(name));
}

engine::Expected<platform::Bytes, engine::FileError> FolderAssets::read(std::string_view name,
                                                                        std::size_t limit) const {
  if (!platform::validAssetName(name)) return noAsset(name);
  return engine::readRegularFile<platform::Bytes>(path(name), limit);
}

}  // namespace host
