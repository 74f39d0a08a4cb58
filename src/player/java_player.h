#pragma once

#include <jni.h>

#include <string>

#include "jni/jni_refs.h"

namespace player {

// The Java player's actions on the app (PhonePlayer's static methods), called from its native
// side on the player's thread, the app's. A Java exception one of them lets through is written
// to standard error and cleared.
class JavaPlayer {
 public:
  // The methods of `playerClass`, on the calling thread; the reason when one is missing.
  static jni::Expected<JavaPlayer> find(JNIEnv* env, jclass playerClass);

  struct Window {
    int width = 0;
    int height = 0;
    float density = 1.0f;
    int insetLeft = 0;
    int insetTop = 0;
    int insetRight = 0;
    int insetBottom = 0;
  };
  // Creates the app; the reason when it fails, or nothing.
  std::string create(const std::string& dataFolder, const Window& window);
  // Hands the app a surface of the window's size, as the activity does once it is created; the
  // reason when the app cannot draw into it, or nothing.
  std::string showSurface(int width, int height);
  // Runs up to `count` frames; answers how many ran (fewer when the app quit, and was destroyed).
  int frames(int count);
  void touch(float x, float y);
  void back();
  void focus(bool gained);
  void destroy();
  // Runs `count` frames from Java, timed there; answers the nanoseconds they took.
  long long timedFrames(int count);
  // Makes `count` calls into native code that do nothing; answers the nanoseconds they took.
  long long timedNothing(int count);

 private:
  JavaPlayer(JNIEnv* env, jclass playerClass) : env_(env), class_(playerClass) {}
  void check(const char* method);
  // The reason a call answered (a local reference, deleted here), or nothing for null.
  std::string reasonOf(jstring reason);

  JNIEnv* env_;
  jclass class_;
  jmethodID create_ = nullptr, showSurface_ = nullptr, frames_ = nullptr, touch_ = nullptr,
            back_ = nullptr, focus_ = nullptr, destroy_ = nullptr, timedFrames_ = nullptr,
            timedNothing_ = nullptr;
};

}  // namespace player
