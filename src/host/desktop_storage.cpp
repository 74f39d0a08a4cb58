#include "host/desktop_storage.h"

#include "host/journal.h"

namespace host {
namespace {

std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

}  // namespace

DesktopStorage::DesktopStorage(std::string dataFolder, std::string packedAssetsFolder,
                               Journal* journal)
    : dataFolder_(withoutTrailingSlash(std::move(dataFolder))),
      packedAssetsFolder_(withoutTrailingSlash(std::move(packedAssetsFolder))),
      journal_(journal) {
  // An interrupted replacement leaves a hidden temporary sibling; sweep the top folder, where
  // the app writes its files.
  removeStaleTemporaryFilesIn(dataFolder_);
}

engine::Expected<void> DesktopStorage::writeAllBytes(const std::string& path,
                                                     const std::vector<std::uint8_t>& bytes) {
  TRY(writeFileAtomically(path, bytes, faults_));
  if (journal_) journal_->record("file", relativeToData(path) + " " + std::to_string(bytes.size()));
  return {};
}

std::string DesktopStorage::relativeToData(const std::string& path) const {
  const std::string prefix = dataFolder_ + "/";
  if (path.compare(0, prefix.size(), prefix) == 0) return path.substr(prefix.size());
  return path;
}

}  // namespace host
