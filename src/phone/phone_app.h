#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/connection.h"
#include "engine/runtime.h"
#include "jni/app_entry.h"
#include "jni/jni_bridge.h"
#include "phone/app_view.h"
#include "phone/host.h"
#include "phone/phone_screen.h"

namespace phone {

// The app process on a phone: the runtime over the host's scenes, the Java bridge over the app's
// class loader and the screen the activity measured, with each call of the activity turned into
// an event of the engine. The engine never owns the loop here: each frame call is one frame.
//
// A frame's length is the time since the last vsync, snapped to a whole number of the app's frame
// periods when within a quarter period of one (vsync times jitter; the app's timers see steady
// frames); the first frame after create or resume is one period. A frame while paused, or after
// the app asked to quit, runs nothing. A touch is a tap where the finger is lifted (a cancelled
// one taps nothing), where the app's screen or the host sends it. Each frame that shows something
// new is drawn into the activity's surface, once the activity has handed one over. The debug
// log's lines also go to the system log.
class PhoneApp final : public jni::NativeApp {
 public:
  // Makes the app on the calling thread and loads its first scene; the reason when it fails.
  static engine::Expected<std::unique_ptr<PhoneApp>> create(Host& host, const jni::AppStart& start);
  ~PhoneApp() override;
  PhoneApp(const PhoneApp&) = delete;
  PhoneApp& operator=(const PhoneApp&) = delete;

  bool frame(std::int64_t vsyncNanos) override;
  void touch(float x, float y, jni::TouchAction action) override;
  void back() override;
  void focus(bool gained) override;
  void pause() override;
  void resume() override;
  // A surface that cannot be drawn into throws std::runtime_error with the reason; the app goes on
  // without drawing.
  void surfaceCreated(JNIEnv* env, jobject surface) override;
  void surfaceChanged(int width, int height) override;
  void surfaceDestroyed() override;

  engine::Runtime& runtime() { return *runtime_; }

 private:
  PhoneApp(Host& host, std::unique_ptr<jni::JniBridge> java, const jni::AppStart& start);
  engine::Expected<void> start();
  double frameSeconds(std::int64_t vsyncNanos);
  void end();

  Host& host_;
  std::unique_ptr<jni::JniBridge> java_;
  PhoneScreen screen_;
  std::string dataFolder_;
  std::unique_ptr<engine::Runtime> runtime_;
  // After the runtime, so that it goes first: it draws the runtime's objects.
  std::unique_ptr<AppView> view_;
  engine::Connection systemLog_;
  bool attached_ = false;
  bool paused_ = false;
  bool fingerDown_ = false;
  std::optional<std::int64_t> lastVsync_;
  // The app's frame rate as last read, and its period in seconds and in whole nanoseconds.
  int rate_ = 0;
  double period_ = 0.0;
  std::int64_t periodNanos_ = 0;
};

}  // namespace phone
