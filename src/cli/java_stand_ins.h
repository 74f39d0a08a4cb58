#pragma once

#include <string>

namespace cli {

class World;

// Gives the world's device the Java side of a desktop JVM: the JNI bridge over the Java stand-ins
// of Android's classes, built beside this binary. Starts the process's VM on this thread. False,
// with the reason, when the VM or the stand-ins cannot be had.
bool useJavaStandIns(World& world, std::string& error);

}  // namespace cli
