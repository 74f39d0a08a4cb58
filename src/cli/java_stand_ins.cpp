/*
 * Starts the VM with only the boot jar on its class path, then brings up the Android side on the
 * device's settings and the world's journal; a failure at either step returns before the world is
 * given a Java side.
 */
#include "cli/java_stand_ins.h"

#include "desktop_java/desktop_vm.h"
#include "desktop_java/stand_in_android.h"
#include "host/desktop_device.h"
#include "world/world.h"

namespace cli {

engine::Expected<void> useJavaStandIns(World& world) {
  const jni::StandInJars jars{COMPANION_STAND_IN_BOOT_JAR, COMPANION_STAND_IN_ANDROID_JAR,
                              COMPANION_STAND_IN_PLUGIN_JAR};
  jni::DesktopVmOptions options;
  options.classPath = {jars.boot};
  JavaVM* vm = TRY(jni::startDesktopVm(options));
  auto side = TRY(
      jni::StandInAndroid::start(vm, jars, world.device().android().settings(), world.journal()));
  world.setJavaSide(std::move(side));
  return {};
}

}  // namespace cli
