#pragma once

#include "engine/expected.h"

namespace cli {

class World;

// Gives the world's device the Java side of a desktop JVM: the JNI bridge over the Java stand-ins
// of Android's classes, built beside this binary. Starts the process's VM on this thread. Fails,
// with the reason, when the VM or the stand-ins cannot be had.
engine::Expected<void> useJavaStandIns(World& world);

}  // namespace cli
