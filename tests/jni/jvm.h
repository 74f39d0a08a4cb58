#pragma once

#include <jni.h>

#include <string>

#include "desktop_java/stand_in_android.h"

namespace jnitest {

// The test process's JVM, made on first use (a process has one): the stand-ins' boot jar and the
// probe classes on its class path, JNI's own checks on (-Xcheck:jni), and its output kept.
JavaVM* testVm();

// What the VM has written since it started: its warnings, and any misuse of JNI it found.
std::string vmOutput();

jni::StandInJars standInJars();

}  // namespace jnitest
