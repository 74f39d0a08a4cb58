#pragma once

#include <string>

#include "platform/assets.h"

namespace host {

// The app's assets as a folder of the disk (the content folder, holding scenes/, pictures/ and
// assets/), read by the content reader (engine/regular_file.h): only regular files, each held to
// the limit its reader asks for before it is read. Links are followed, as the folder's maker
// meant them. It holds nothing but the folder's path: a copy may be read on any thread, and
// several threads may read one at once.
class FolderAssets final : public platform::Assets {
 public:
  explicit FolderAssets(std::string folder);

  std::vector<std::string> list(std::string_view folder) const override;
  engine::Expected<std::uint64_t, engine::FileError> size(std::string_view name) const override;
  engine::Expected<platform::Bytes, engine::FileError> read(std::string_view name,
                                                            std::size_t limit) const override;

  const std::string& folder() const { return folder_; }
  // The path of the asset `name` in the folder.
  std::string path(std::string_view name) const;

 private:
  std::string folder_;
};

}  // namespace host
