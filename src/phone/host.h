#pragma once

#include <string>

#include "engine/expected.h"
#include "engine/runtime.h"
#include "engine/scene_data.h"
#include "jni/jni_bridge.h"
#include "phone/phone_screen.h"

namespace phone {

// What the entry makes itself for each app process and hands to its host.
struct ProcessBasics {
  // The Java bridge over the app's class loader, made on the app's thread (its frame thread).
  jni::JniBridge& java;
  // The screen as the activity measured it.
  const PhoneScreen& screen;
  // The app's own folder of persistent files.
  const std::string& dataFolder;
};

// The surroundings an app process runs in on a device: its scenes, and the platform services
// besides what the entry makes itself; the events of the activity go through it, so that a device
// whose screen shows more than the app (the simulated phone's ads) decides where they land.
//
// The entry calls it on the app's thread, in this order for each process: nextProcess, attach,
// started (once its first scene has loaded), then any number of frames (beforeFrame,
// afterFrame), touches, back keys, focus changes and pauses, and detach last, before the runtime
// goes. A process whose first scene fails is detached without started.
class Host {
 public:
  virtual ~Host() = default;

  // The scenes over every type of the app, for as long as the host lives.
  virtual engine::SceneLibrary& scenes() = 0;
  // The configuration of the next process: its platform and the seed of its random draws.
  virtual engine::RuntimeConfig nextProcess() = 0;
  // Provides every platform service to `runtime`, whose first scene has not loaded yet; the
  // services must outlive it. The reason when the process cannot run here.
  virtual engine::Expected<void> attach(engine::Runtime& runtime, ProcessBasics basics) = 0;
  virtual void started(engine::Runtime&) {}
  virtual void beforeFrame() {}
  virtual void afterFrame() {}
  // A finger lifted at (x, y), in pixels from the screen's top-left corner.
  virtual void touch(engine::Runtime& runtime, float x, float y) = 0;
  virtual void back(engine::Runtime& runtime) { runtime.pressBack(); }
  // Heard before the runtime hears it.
  virtual void focus(bool) {}
  virtual void paused() {}
  virtual void resumed() {}
  // Lets go of the runtime, which goes next.
  virtual void detach() = 0;
};

// Gives the entry the host of the app processes it creates from now on, until the registration
// goes: whoever embeds the device library (the Java player) registers one before the first
// create. One at a time; the host outlives the processes created on it.
class HostRegistration {
 public:
  HostRegistration() = default;
  ~HostRegistration();
  HostRegistration(HostRegistration&& other) noexcept;
  HostRegistration& operator=(HostRegistration&& other) noexcept;
  HostRegistration(const HostRegistration&) = delete;
  HostRegistration& operator=(const HostRegistration&) = delete;

 private:
  friend HostRegistration useHost(Host& host);
  explicit HostRegistration(Host* host) : host_(host) {}
  Host* host_ = nullptr;
};

[[nodiscard]] HostRegistration useHost(Host& host);
// The registered host, or nullptr.
Host* registeredHost();

}  // namespace phone
