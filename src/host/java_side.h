#pragma once

#include "platform/java_bridge.h"

namespace host {

// The Java classes of a desktop device when they are not the simulated Android's (a JVM with
// stand-ins of Android's classes): the device starts a process on them with each app process and
// hands the logic the bridge they give.
class JavaSide {
 public:
  virtual ~JavaSide() = default;
  // A new app process starts: its classes are loaded afresh, with a new current activity. The
  // bridge stays valid until the next start.
  virtual platform::JavaBridge& startProcess() = 0;
};

}  // namespace host
