#pragma once

#include <jni.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "jni/jni_refs.h"

namespace jni {

// How a finger moved, in the numbers the activity passes (MotionEvent's DOWN, MOVE, UP, CANCEL).
enum class TouchAction : std::uint8_t { Down = 0, Move = 1, Up = 2, Cancel = 3 };

// What the activity tells the app as it creates it.
struct AppStart {
  // The app's own folder of persistent files (Context.getFilesDir()).
  std::string dataFolder;
  // The window in pixels, its density (pixels per density-independent pixel) and the insets the
  // system's bars and the display's cutout take from each of its edges.
  int width = 0;
  int height = 0;
  float density = 1.0f;
  int insetLeft = 0;
  int insetTop = 0;
  int insetRight = 0;
  int insetBottom = 0;
  // The process's VM and the app's class loader (kept by JNI_OnLoad), for the app's Java bridge.
  JavaVM* vm = nullptr;
  jobject classLoader = nullptr;
};

// An app driven by the native methods of its activity, one call per event, every call on the
// thread that created it. Its destructor is the activity's destroy.
class NativeApp {
 public:
  virtual ~NativeApp() = default;
  // One frame, at the display's vsync time; false once the app has asked to quit (the activity
  // then finishes).
  virtual bool frame(std::int64_t vsyncNanos) = 0;
  // A finger at (x, y) in pixels from the window's top-left corner.
  virtual void touch(float x, float y, TouchAction action) = 0;
  virtual void back() = 0;
  virtual void focus(bool gained) = 0;
  virtual void pause() = 0;
  virtual void resume() = 0;
  // The activity's surface was created (again): `surface` is its android.view.Surface, a local
  // reference valid for this call. The app draws into it from now on.
  virtual void surfaceCreated(JNIEnv* env, jobject surface) = 0;
  // Its size in pixels, after each surfaceCreated and whenever it changes.
  virtual void surfaceChanged(int width, int height) = 0;
  // The surface is going: the app draws nothing until the next one.
  virtual void surfaceDestroyed() = 0;
};

// Makes the app as the activity creates it, on the calling thread; the reason when it cannot.
using AppMaker = std::function<engine::Expected<std::unique_ptr<NativeApp>>(const AppStart&)>;

// The native methods of one Java class of the app, registered from JNI_OnLoad with
// RegisterNatives (so the library exports nothing else, and a renamed class fails at load, not
// at its first call):
//
//   static void create(String dataFolder, int width, int height, float density,
//                      int insetLeft, int insetTop, int insetRight, int insetBottom)
//   static boolean frame(long vsyncNanos)
//   static void touch(float x, float y, int action)
//   static void back(), focus(boolean gained), pause(), resume(), destroy()
//   static void surfaceCreated(android.view.Surface surface)
//   static void surfaceChanged(int width, int height)
//   static void surfaceDestroyed()
//
// One app per process: create makes it (through the maker), destroy ends it, and another may be
// created after. Every other call goes to it (the surface's calls too: the activity hands the
// surface over once the app exists). Refused with an IllegalStateException, and nothing
// done: a create while an app lives, any other call while none does, and a call on another
// thread than the one that created the app; an IllegalArgumentException for a touch action or a
// surface's size out of range. A failed create or surfaceCreated throws a RuntimeException with the
// reason; an exception of the app's code ends its call with one. No C++ exception crosses into
// the VM.
//
// The entry is process-wide, as the VM's calls into a library are: JNI_OnLoad makes it and it
// lasts until the process ends.
class AppEntry {
 public:
  // From JNI_OnLoad: registers the methods on `className` ("com/companion/player/NativeApp"),
  // keeps the VM and that class's loader, the app's (JNI_OnLoad runs on a thread whose FindClass
  // sees the app's classes; the app's own threads see only the system's), and answers the JNI
  // version for JNI_OnLoad to return, or JNI_ERR with the reason on standard error. A second load
  // keeps the entry it has, and its app.
  static jint load(JavaVM* vm, const char* className, AppMaker maker);
};

// Throws the Java exception of class `className` ("java/lang/IllegalStateException") with the
// message on the calling thread, for a native method to return to.
void throwJava(JNIEnv* env, const char* className, const std::string& message);

}  // namespace jni
