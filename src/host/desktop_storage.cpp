#include "host/desktop_storage.h"

#include <filesystem>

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
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dataFolder_, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const auto marker = name.rfind(".tmp-");
    if (name.size() > 1 && name[0] == '.' && marker != std::string::npos && marker > 1 &&
        name.size() == marker + 5 + 6) {
      removeStaleTemporaryFiles((it->path().parent_path() / name.substr(1, marker - 1)).string());
    }
  }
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
