/*
 * Starts one JVM for the test process on first request and collects what it prints, so that tests
 * can check that it stayed silent.
 */
#include "jvm.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>

#include "desktop_java/desktop_vm.h"

namespace jnitest {

namespace {

// The VM's output goes to a hook without a context pointer, hence this one process-wide buffer.
std::string& output() {
  static std::string text;
  return text;
}

jint JNICALL keepOutput(FILE*, const char* format, va_list args) {
  char buffer[4096];
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  // vsnprintf returns the untruncated length, so a 5000-character message adds only the 4095
  // characters that fit; a negative return adds nothing.
  if (n > 0)
    output().append(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
  return n;
}

}  // namespace

JavaVM* testVm() {
  // A failed start is remembered too: later callers get null without another attempt.
  static JavaVM* vm = [] {
    jni::DesktopVmOptions options;
    options.classPath = {STAND_IN_BOOT_JAR, PROBE_JAR};
    options.options.push_back("-Xcheck:jni");
    options.output = keepOutput;
    auto started = jni::startDesktopVm(options);
    if (!started) ADD_FAILURE() << started.error().message;
    return started ? started.value() : nullptr;
  }();
  return vm;
}

std::string vmOutput() {
  return output();
}

jni::StandInJars standInJars() {
  return {STAND_IN_BOOT_JAR, STAND_IN_ANDROID_JAR, STAND_IN_PLUGIN_JAR};
}

}  // namespace jnitest
