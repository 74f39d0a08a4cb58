#pragma once

#include <memory>
#include <string>

#include "engine/expected.h"
#include "engine/runtime.h"
#include "engine/scene_data.h"
#include "jni/jni_bridge.h"
#include "phone/drawing_surface.h"
#include "phone/phone_screen.h"
#include "render/resources.h"
#include "screen/app_drawing.h"

namespace phone {

class AppView;

// What the entry makes itself for each app process and hands to its host.
struct ProcessBasics {
  // The Java bridge over the app's class loader, made on the app's thread (its frame thread).
  jni::JniBridge& java;
  // The screen as the activity measured it.
  const PhoneScreen& screen;
  // The app's own folder of persistent files.
  const std::string& dataFolder;
  // The app's screen on the activity's surface, as the entry draws it at each frame.
  AppView& view;
};

// The surroundings an app process runs in on a device: its scenes, and the platform services
// besides what the entry makes itself; the events of the activity go through it, so that a device
// whose screen shows more than the app (the simulated phone's ads) decides where they land.
//
// The entry calls it on the app's thread, in this order for each process: nextProcess, attach,
// started (once its first scene has loaded), then any number of frames (beforeFrame, the frame
// and its drawing, with drawOver, then afterFrame), touches, back keys, focus changes, pauses and
// the surface's calls (drawingResources and makeSurface at the first surfaceCreated), and detach
// last, before the runtime goes. A process whose first scene fails is detached without started.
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
  // A finger lifted at (x, y), in pixels from the top-left corner of the window the activity
  // measured. By default it goes where the app's screen sends it (screen::touchApp): the topmost
  // image or button under it, whose button takes the tap when it is interactable. A host whose
  // screen shows more than the app over it (the simulated phone's ads) decides.
  virtual void touch(engine::Runtime& runtime, const PhoneScreen& window, float x, float y);
  virtual void back(engine::Runtime& runtime) { runtime.pressBack(); }
  // Heard before the runtime hears it.
  virtual void focus(bool) {}
  virtual void paused() {}
  virtual void resumed() {}
  // Lets go of the runtime, which goes next.
  virtual void detach() = 0;

  // The font and the pictures the app's screen is drawn with; the reason when they cannot be
  // read.
  virtual engine::Expected<std::unique_ptr<render::Resources>> drawingResources() = 0;
  // The surface the app draws into, made once per process at its first surfaceCreated and given
  // the activity's surface at each: by default the native window's, as a phone draws. A host on
  // a machine without native windows gives one of its own (an offscreen target).
  virtual engine::Expected<std::unique_ptr<DrawingSurface>> makeSurface() {
    return nativeWindowSurface();
  }
  // Draws what the device shows over the app in each frame, after the app's screen (in the
  // drawing's screen pixels). A phone shows nothing there of the app's: its system draws the
  // toasts and the ad SDK its ads.
  virtual void drawOver(screen::AppDrawing&) {}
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
