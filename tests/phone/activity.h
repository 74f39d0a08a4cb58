#pragma once

// The phone's entry as the activity meets it: the app's class is loaded by a class loader of the
// app's own (which the system's does not see), its static initialiser loads the device library,
// and every call goes through the JVM to the native methods JNI_OnLoad registered. One VM for the
// test binary, with JNI's checks on.
#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "desktop_java/desktop_vm.h"

namespace phonetest {

// The VM's output (JNI's own checks) goes to a hook without a context pointer: one buffer.
inline std::string& vmOutput() {
  static std::string text;
  return text;
}

inline jint JNICALL keepOutput(FILE*, const char* format, va_list args) {
  char buffer[4096];
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  if (n > 0) vmOutput().append(buffer, std::min<std::size_t>(n, sizeof buffer - 1));
  return n;
}

// The process's VM, with the library's folder on its library path, and JNI's checks on.
inline JavaVM* vm() {
  static JavaVM* made = [] {
    jni::DesktopVmOptions options;
    options.classPath = {BOOT_JAR};
    options.options.push_back("-Xcheck:jni");
    options.options.push_back(std::string("-Djava.library.path=") + DEVICE_LIBRARY_FOLDER);
    options.output = keepOutput;
    auto started = jni::startDesktopVm(options);
    if (!started) ADD_FAILURE() << started.error().message;
    return started ? started.value() : nullptr;
  }();
  return made;
}

inline JNIEnv* envHere() {
  void* env = nullptr;
  vm()->GetEnv(&env, JNI_VERSION_1_6);
  return static_cast<JNIEnv*>(env);
}

inline std::string text(JNIEnv* env, jobject s) {
  if (!s) return "null";
  const char* chars = env->GetStringUTFChars(static_cast<jstring>(s), nullptr);
  std::string out = chars;
  env->ReleaseStringUTFChars(static_cast<jstring>(s), chars);
  return out;
}

// NativeApp, loaded once per process through an app class loader over the player's jar (which
// has NativeApp) and the probe classes, as an app's classes are.
inline jclass nativeApp(JNIEnv* env) {
  static jclass cls = [env] {
    jclass processes = env->FindClass("com/companion/standin/boot/Processes");
    jmethodID start =
        env->GetStaticMethodID(processes, "start", "(Ljava/lang/String;)Ljava/lang/ClassLoader;");
    jobject loader = env->CallStaticObjectMethod(processes, start, env->NewStringUTF(APP_JARS));
    if (env->ExceptionCheck()) {
      env->ExceptionDescribe();
      return static_cast<jclass>(nullptr);
    }
    jclass classClass = env->FindClass("java/lang/Class");
    jmethodID forName = env->GetStaticMethodID(
        classClass, "forName", "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;");
    jobject found = env->CallStaticObjectMethod(
        classClass, forName, env->NewStringUTF("com.companion.player.NativeApp"), JNI_TRUE, loader);
    if (env->ExceptionCheck()) {
      env->ExceptionDescribe();
      return static_cast<jclass>(nullptr);
    }
    return static_cast<jclass>(env->NewGlobalRef(found));
  }();
  return cls;
}

// NativeApp's methods, called on the calling thread; each answers the exception it threw as
// "class: message" (cleared), or "" when it threw none.
class Activity {
 public:
  explicit Activity(JNIEnv* env) : env_(env), cls_(nativeApp(env)) {}

  std::string create(int width = 1080, int height = 2340, float density = 2.625f,
                     int insets[4] = nullptr) {
    static int none[4] = {0, 66, 0, 63};
    const int* i = insets ? insets : none;
    jstring folder = env_->NewStringUTF("/data/user/0/com.companion.guide/files");
    env_->CallStaticVoidMethod(cls_, id("create", "(Ljava/lang/String;IIFIIII)V"), folder, width,
                               height, density, i[0], i[1], i[2], i[3]);
    env_->DeleteLocalRef(folder);
    return thrown();
  }
  std::string frame(jlong vsync, bool* more = nullptr) {
    const jboolean r = env_->CallStaticBooleanMethod(cls_, id("frame", "(J)Z"), vsync);
    if (more) *more = r != JNI_FALSE;
    return thrown();
  }
  std::string touch(float x, float y, int action) {
    env_->CallStaticVoidMethod(cls_, id("touch", "(FFI)V"), x, y, action);
    return thrown();
  }
  std::string focus(bool gained) {
    env_->CallStaticVoidMethod(cls_, id("focus", "(Z)V"), gained ? JNI_TRUE : JNI_FALSE);
    return thrown();
  }
  // The desktop has no Surface to give: a null stands for it.
  std::string surfaceCreated() {
    env_->CallStaticVoidMethod(cls_, id("surfaceCreated", "(Landroid/view/Surface;)V"), nullptr);
    return thrown();
  }
  std::string surfaceChanged(int width, int height) {
    env_->CallStaticVoidMethod(cls_, id("surfaceChanged", "(II)V"), width, height);
    return thrown();
  }
  // back, pause, resume, destroy, surfaceDestroyed
  std::string plain(const char* method) {
    env_->CallStaticVoidMethod(cls_, id(method, "()V"));
    return thrown();
  }

 private:
  jmethodID id(const char* name, const char* signature) {
    return env_->GetStaticMethodID(cls_, name, signature);
  }
  std::string thrown() {
    if (!env_->ExceptionCheck()) return "";
    jthrowable e = env_->ExceptionOccurred();
    env_->ExceptionClear();
    jclass cls = env_->GetObjectClass(e);
    jclass classClass = env_->FindClass("java/lang/Class");
    jobject name = env_->CallObjectMethod(
        cls, env_->GetMethodID(classClass, "getName", "()Ljava/lang/String;"));
    if (env_->ExceptionCheck()) env_->ExceptionClear();
    jclass throwable = env_->FindClass("java/lang/Throwable");
    jobject message = env_->CallObjectMethod(
        e, env_->GetMethodID(throwable, "getMessage", "()Ljava/lang/String;"));
    if (env_->ExceptionCheck()) env_->ExceptionClear();
    std::string out = text(env_, name) + ": " + text(env_, message);
    for (jobject local :
         {message, static_cast<jobject>(throwable), name, static_cast<jobject>(classClass),
          static_cast<jobject>(cls), static_cast<jobject>(e)}) {
      if (local) env_->DeleteLocalRef(local);
    }
    return out;
  }

  JNIEnv* env_;
  jclass cls_;
};

}  // namespace phonetest
