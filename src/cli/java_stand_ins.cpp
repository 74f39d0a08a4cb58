#include "cli/java_stand_ins.h"

#include "cli/world.h"
#include "host/desktop_device.h"
#include "jni/desktop_vm.h"
#include "jni/stand_in_android.h"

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
