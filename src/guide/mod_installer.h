#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/component_type.h"
#include "engine/routine.h"
#include "platform/java_bridge.h"

namespace platform {
class Storage;
}

namespace guide {

// Installs mod files that ship among the packed assets: InstallWorld copies the named file into
// the persistent data folder and hands the copy's path to the makers' Android plugin, which does
// the installation. The plugin also shows toasts. The plugin object is made once, when the scene
// starts; without it copies are still made, but no plugin call is.
//
// A copy is written only when the packed file was read successfully, and the write replaces the
// target in one piece, so a failed read or an interrupted write never spoils a good copy.
class ModInstaller : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<ModInstaller>& t);

  // The plugin's static method that receives the current activity once, after construction.
  static constexpr std::string_view kPluginActivityMethod = "setActivity";

  // Starts a copy of the packed file (a name with its extension, relative both to the packed
  // assets and to the persistent data folder) and returns at once.
  void InstallWorld(std::string WorldWithExtention);
  // Asks the plugin to show the message as a toast; does nothing without a plugin.
  void ShowNativeToastMessage(std::string message);

  // The location of the packed asset `name`.
  static std::string GetFileLocationFromStreamingAssetsFolder(const platform::Storage& storage,
                                                              std::string_view name);

  bool hasPlugin() const { return static_cast<bool>(plugin); }

 protected:
  void start() override;

 private:
  engine::Routine InstallWorldRoutine(std::string WorldWithExtention);
  platform::JavaBridge* bridge();
  platform::Storage* storage();

  // The plugin's Java class, from the app's configuration; read when the scene starts.
  std::string Plugin_class_name;
  std::string hostClass;
  platform::JavaObjectRef hostActivity;
  platform::JavaObjectRef plugin;
};

}  // namespace guide
