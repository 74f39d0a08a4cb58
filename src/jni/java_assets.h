#pragma once

#include <string>

#include "platform/assets.h"
#include "platform/java_bridge.h"

namespace jni {

// The phone's assets as its asset manager hands them out, read through the Java side: the static
// methods of the host player's asset class (kHostAssetsClass unless told otherwise), which the
// Java player provides over the activity's android.content.res.AssetManager:
//
//   int size(String name)             the asset's length in bytes; -1 when there is none (a
//                                     folder is none); Integer.MAX_VALUE at most
//   String list(String folder)        the names of the folder's files, each followed by "/"
//                                     ("" for none): a name never holds a "/"
//   byte[] read(String name, int limit)  its bytes; throws when there is none, or when it is
//                                     longer than `limit`, before reading more than that
//
// A read asks the size first and refuses an asset over the limit before any of it crosses; the
// array that comes back is held to the limit again before it is copied. Calls cross the bridge,
// so, as the bridge's, they are made on the frame thread only.
class JavaAssets final : public platform::Assets {
 public:
  static constexpr const char* kHostAssetsClass = "com.companion.player.HostAssets";

  // `bridge` outlives the assets.
  explicit JavaAssets(platform::JavaBridge& bridge, std::string assetsClass = kHostAssetsClass);

  std::vector<std::string> list(std::string_view folder) const override;
  engine::Expected<std::uint64_t, engine::FileError> size(std::string_view name) const override;
  engine::Expected<platform::Bytes, engine::FileError> read(std::string_view name,
                                                            std::size_t limit) const override;

 private:
  platform::JavaBridge& bridge_;
  std::string class_;
};

}  // namespace jni
