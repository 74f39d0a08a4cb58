#include "host/desktop_storage.h"

#include "host/folder_path.h"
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
                                                     const platform::Bytes& bytes) {
  // The file is written where its links lead, and only when that is inside the data folder.
  auto inside = resolveInFolder(path, dataFolder_);
  if (!inside) {
    return engine::Unexpected{
        engine::Error{"cannot write " + path + ": " + inside.error().message}};
  }
  TRY(writeFileAtomically(inside->resolved.string(), bytes, faults_));
  if (journal_) {
    journal_->record("file", inside->relative.string() + " " + std::to_string(bytes.size()));
  }
  return {};
}

}  // namespace host
