#pragma once

#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/expected.h"

namespace jni {

// The VM's receiver of its own output: JNI's "vfprintf" hook.
using VmOutput = jint(JNICALL*)(FILE* stream, const char* format, va_list args);

struct DesktopVmOptions {
  // The folders and jars the system class loader searches.
  std::vector<std::string> classPath;
  // The VM's options. -Xrs leaves the interrupt, termination and quit signals to the host (the
  // VM keeps the signals its own code needs); the VM's warnings go to standard error, because
  // standard output carries the trace; a small heap and the serial collector keep an embedded
  // VM small.
  std::vector<std::string> options = {"-Xrs", "-XX:+DisplayVMOutputToStderr", "-XX:+UseSerialGC",
                                      "-Xmx64m"};
  // Receives the VM's own output (its warnings, -Xcheck:jni's findings) when set.
  VmOutput output = nullptr;
};

// The process's Java VM for the desktop, made on the calling thread, which stays attached to it.
// One VM per process, as JNI allows: once made it lasts until the process ends (a destroyed VM
// could not be made again), so a later call hands back the same VM when its class path is the one
// asked for, and fails otherwise. Loads the desktop JVM's library (found when the project was
// configured) on the first call; a phone's VM comes from JNI_OnLoad instead.
engine::Expected<JavaVM*> startDesktopVm(const DesktopVmOptions& options);

// Joins folders and jars into a class path.
std::string joinClassPath(const std::vector<std::string>& entries);

}  // namespace jni
