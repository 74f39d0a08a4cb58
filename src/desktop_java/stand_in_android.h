#pragma once

#include <jni.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/expected.h"
#include "host/java_side.h"
#include "host/simulated_android.h"
#include "jni/jni_bridge.h"

namespace host {
class Journal;
}

namespace jni {

// The jars of the Java stand-ins for Android's classes (built with the tests).
struct StandInJars {
  // On the VM's class path: makes the class loader of each app process.
  std::string boot;
  // android.content.Intent and the rest of the platform's classes the app calls, the host
  // player, and the stand-ins' record of what was started and shown.
  std::string android;
  // The makers' plugin, com.companion.modkit.ModPlugin.
  std::string plugin;
};

// A desktop device's Java side in a real JVM: the JNI bridge over stand-ins of Android's classes,
// for the same journal entries as the simulated Android gives.
//
// Each app process gets a class loader of its own over the stand-in jars, so its classes start
// afresh (a new current activity, a plugin without one), and the plugin's jar is on it only when
// the settings say the plugin is present: as on a phone, a class is there or not for the life of
// a process. The installed packages are handed to the stand-ins before each call when they have
// changed. After each call the records of the stand-ins (what was started, what the plugin was
// asked, which toasts were shown) go into the journal, in the simulated Android's form.
class StandInAndroid final : public host::JavaSide, public platform::JavaBridge {
 public:
  // Over `vm`, whose class path holds the boot jar, on the calling thread (the frame thread).
  // `settings` (the device's, read at each process and call) and `journal` outlive this.
  static engine::Expected<std::unique_ptr<StandInAndroid>> start(
      JavaVM* vm, StandInJars jars, const host::AndroidSettings& settings, host::Journal& journal);
  // The same over a bridge made elsewhere (a phone entry's, over the app's class loader, whose
  // loader must find the boot class), which outlives it.
  static engine::Expected<std::unique_ptr<StandInAndroid>> over(
      JniBridge& bridge, StandInJars jars, const host::AndroidSettings& settings,
      host::Journal& journal);

  // Whether the plugin has been handed the current activity (as SimulatedAndroid tells).
  bool pluginHasActivity();
  JniBridge& bridge() { return *bridge_; }

  // JavaSide
  platform::JavaBridge& startProcess() override;

  // JavaBridge
  platform::JavaResult findClass(const std::string& className) override;
  platform::JavaResult getStatic(const std::string& className, const std::string& field) override;
  platform::JavaResult newObject(const std::string& className,
                                 const platform::JavaArgs& args) override;
  platform::JavaResult callStatic(const std::string& className, const std::string& method,
                                  const platform::JavaArgs& args) override;
  platform::JavaResult call(const platform::JavaObjectRef& object, const std::string& method,
                            const platform::JavaArgs& args) override;
  engine::Expected<platform::Bytes> readByteArray(const platform::JavaObjectRef& array,
                                                  std::size_t limit) override {
    return bridge_->readByteArray(array, limit);
  }
  std::string hostPlayerClass() const override { return bridge_->hostPlayerClass(); }

 private:
  StandInAndroid(std::unique_ptr<JniBridge> own, JniBridge& bridge, StandInJars jars,
                 const host::AndroidSettings& settings, host::Journal& journal);

  static engine::Expected<std::unique_ptr<StandInAndroid>> make(
      std::unique_ptr<JniBridge> own, JniBridge& bridge, StandInJars jars,
      const host::AndroidSettings& settings, host::Journal& journal);
  template <class Forward>
  platform::JavaResult forward(Forward f);
  // Tells the stand-ins of the current process which packages are installed, when that changed.
  engine::Expected<void, platform::JavaError> handPackages();
  void journalRecords();

  std::unique_ptr<JniBridge> ownBridge_;
  JniBridge* bridge_;
  StandInJars jars_;
  const host::AndroidSettings& settings_;
  host::Journal& journal_;
  // Why the current process has no classes, when it has none.
  std::string processError_ = "no app process has started";
  // The installed packages as the stand-ins of the current process know them.
  std::optional<std::map<std::string, std::string>> handedPackages_;
};

}  // namespace jni
