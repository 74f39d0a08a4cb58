#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/expected.h"
#include "engine/regular_file.h"
#include "engine/scene_files.h"
#include "platform/bytes.h"

namespace platform {

// The largest asset of each kind the app reads. A larger one is refused before any of it is
// read, so that no asset can fill the memory.
inline constexpr std::size_t kMaxPictureBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxFontBytes = std::size_t{64} << 20;
// A mod the app installs; the real network's client holds a packed asset it reads to the same.
inline constexpr std::size_t kMaxPackedAssetBytes = std::size_t{256} << 20;

// The app's content as the device hands it out, read-only: the scenes, the pictures, the fonts
// and the packed assets, each by its name from the content's root, "/" between folders
// ("scenes/Loading.json", "pictures/tip1.png", "assets/SkyIsland.zip"). A folder of the disk on
// the desktop (host/folder_assets.h), the asset manager's files on the phone, through the Java
// side (jni/java_assets.h). A name that leads out of the content ("..", an absolute path) names
// no asset.
//
// Failures are engine::FileError values: Missing for a name without an asset, TooLarge for one
// over the limit asked for, NotAFile for what is there but not a file; their messages name the
// asset as the device knows it.
class Assets {
 public:
  virtual ~Assets() = default;
  // The names of the files in `folder` ("scenes"; "" for the root), sorted; none when there is
  // no such folder.
  virtual std::vector<std::string> list(std::string_view folder) const = 0;
  // The asset's size in bytes.
  virtual engine::Expected<std::uint64_t, engine::FileError> size(std::string_view name) const = 0;
  // The asset's bytes; refused, before any is read or held, when it is larger than `limit`.
  virtual engine::Expected<Bytes, engine::FileError> read(std::string_view name,
                                                          std::size_t limit) const = 0;
};

// Whether `name` may name an asset: relative, without "." or ".." parts or empty ones.
bool validAssetName(std::string_view name);

// The scene files of `folder` of the assets, for a scene library; `assets` must outlive them.
std::unique_ptr<const engine::SceneFiles> sceneFilesIn(const Assets& assets, std::string folder);

}  // namespace platform
