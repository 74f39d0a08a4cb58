/*
 * Presents one folder of the assets as the scene files a library reads, and checks the form of
 * asset names. The adapter holds no content: each call puts the folder before the name and asks
 * the assets.
 */
#include "platform/assets.h"

namespace platform {

namespace {

// A folder of the assets as a scene library reads it.
class AssetSceneFiles final : public engine::SceneFiles {
 public:
  AssetSceneFiles(const Assets& assets, std::string folder)
      : assets_(assets), folder_(std::move(folder)) {}

  std::vector<std::string> names() const override { return assets_.list(folder_); }
  // Asks for the size only, so no content is read to learn whether a file exists.
  bool contains(const std::string& name) const override {
    return assets_.size(path(name)).hasValue();
  }
  engine::Expected<std::string, engine::FileError> read(const std::string& name,
                                                        std::size_t limit) const override {
    const Bytes bytes = TRY(assets_.read(path(name), limit));
    return std::string(bytes.begin(), bytes.end());
  }

 private:
  std::string path(const std::string& name) const {
    // The root folder is "", where a joining slash would make the name start with "/".
    return folder_.empty() ? name : folder_ + "/" + name;
  }

  const Assets& assets_;
  std::string folder_;
};

}  // namespace

bool validAssetName(std::string_view name) {
  if (name.empty()) return false;
  for (;;) {
    const std::size_t slash = name.find('/');
    const std::string_view part = name.substr(0, slash);
    // An empty part covers a leading, doubled or trailing slash: "/a", "a//b" and "a/" are all
    // refused, while "scenes/Loading.json" passes.
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    name.remove_prefix(slash + 1);
  }
}

std::unique_ptr<const engine::SceneFiles> sceneFilesIn(const Assets& assets, std::string folder) {
  return std::make_unique<AssetSceneFiles>(assets, std::move(folder));
}

}  // namespace platform
