#include "cli/java_stand_ins.h"

#include "cli/world.h"
#include "host/desktop_device.h"
#include "jni/desktop_vm.h"
#include "jni/stand_in_android.h"

namespace cli {

bool useJavaStandIns(World& world, std::string& error) {
  const jni::StandInJars jars{COMPANION_STAND_IN_BOOT_JAR, COMPANION_STAND_IN_ANDROID_JAR,
                              COMPANION_STAND_IN_PLUGIN_JAR};
  jni::DesktopVmOptions options;
  options.classPath = {jars.boot};
  auto vm = jni::startDesktopVm(options);
  if (!vm) {
    error = vm.error().message;
    return false;
  }
  auto side = jni::StandInAndroid::start(vm.value(), jars, world.device().android().settings(),
                                         world.journal());
  if (!side) {
    error = side.error().message;
    return false;
  }
  world.setJavaSide(std::move(side).value());
  return true;
}

}  // namespace cli
