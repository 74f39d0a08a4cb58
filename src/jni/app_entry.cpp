/*
 * Connects the Java activity's native calls to the one NativeApp of the process. AppEntry::load
 * registers the functions below on the Java class and fills the process-wide Entry with the VM,
 * the class loader and the maker. create claims that entry and runs the maker; the other native
 * functions go through onApp, which checks that an app lives and that the caller is on its thread,
 * and turns C++ exceptions into Java ones. destroy gives the entry back for another create.
 */
#include "jni/app_entry.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <utility>

#include "jni/utf16.h"

namespace jni {

namespace {

constexpr const char* kIllegalState = "java/lang/IllegalStateException";
constexpr const char* kIllegalArgument = "java/lang/IllegalArgumentException";
constexpr const char* kRuntime = "java/lang/RuntimeException";

// The process's one entry. `alive` and `owner` are atomic so that a call on a wrong thread is
// refused without a data race; the app itself is touched on its owner's thread only. The owner is
// known by its JNIEnv, which is the thread's own for as long as it is attached (and the app's
// thread stays attached while the app lives): comparing it costs no call.
struct Entry {
  JavaVM* vm = nullptr;
  // Held so that the class, and with it the registered native methods, is not unloaded.
  GlobalRef appClass;
  GlobalRef classLoader;
  // Stays here after a create, since a later create runs it again.
  AppMaker maker;
  // Set at the start of create, before the app exists, so it means "claimed" rather than "ready".
  std::atomic<bool> alive{false};
  // Null while no app lives, which matches no caller's JNIEnv.
  std::atomic<JNIEnv*> owner{nullptr};
  std::unique_ptr<NativeApp> app;
};

// Made by the first JNI_OnLoad, kept until the process ends (the VM may call in until then).
Entry* entry = nullptr;

// Copies the UTF-16 units out and converts them here, because JNI's own UTF calls give modified
// UTF-8, which encodes characters beyond U+FFFF differently. A null string gives an empty one.
std::string text(JNIEnv* env, jstring s) {
  if (!s) return {};
  std::u16string chars(static_cast<std::size_t>(env->GetStringLength(s)), u'\0');
  env->GetStringRegion(s, 0, static_cast<jsize>(chars.size()),
                       reinterpret_cast<jchar*>(chars.data()));
  return utf8FromUtf16(chars);
}

std::string named(const char* method) {
  return std::string("NativeApp.") + method;
}

// Runs `body` on the live app when the call may reach it; otherwise, or when the app's code
// throws, leaves a Java exception pending and answers `refused`.
template <class R, class Body>
R onApp(JNIEnv* env, const char* method, R refused, Body body) {
  // Asked before the owner, so that a call without an app gets the message about create and not
  // the one about threads.
  if (!entry->alive.load()) {
    throwJava(env, kIllegalState,
              named(method) + ": there is no app; NativeApp.create comes first");
    return refused;
  }
  if (entry->owner.load() != env) {
    throwJava(env, kIllegalState,
              named(method) +
                  " on another thread than the one that created the app, which takes every call");
    return refused;
  }
  // The catches end here because a C++ exception must not unwind through the VM's frames.
  try {
    return body(*entry->app);
  } catch (const std::exception& e) {
    throwJava(env, kRuntime, named(method) + ": " + e.what());
  } catch (...) {
    throwJava(env, kRuntime, named(method) + ": an unknown error");
  }
  return refused;
}

void JNICALL create(JNIEnv* env, jclass, jstring dataFolder, jint width, jint height,
                    jfloat density, jint insetLeft, jint insetTop, jint insetRight,
                    jint insetBottom) {
  bool none = false;
  // The exchange claims the entry in one step: of two creates at the same moment, one goes on and
  // the other is refused.
  if (!entry->alive.compare_exchange_strong(none, true)) {
    throwJava(env, kIllegalState, "NativeApp.create: the app is created already (one per process)");
    return;
  }
  entry->owner.store(env);
  AppStart start;
  start.dataFolder = text(env, dataFolder);
  start.width = width;
  start.height = height;
  start.density = density;
  start.insetLeft = insetLeft;
  start.insetTop = insetTop;
  start.insetRight = insetRight;
  start.insetBottom = insetBottom;
  start.vm = entry->vm;
  // Lent, not handed over: the entry keeps owning this global reference.
  start.classLoader = entry->classLoader.get();
  std::string error;
  try {
    auto made = entry->maker(start);
    if (made) {
      entry->app = std::move(made).value();
      return;
    }
    // A maker that answers an error and one that throws end on the same path below, with the
    // reason in `error`.
    error = std::move(made).error().message;
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "an unknown error";
  }
  // Undoes the claim so that create can be tried again. The owner is cleared first: once `alive`
  // is false another thread may claim the entry and store its own JNIEnv, which a later clearing
  // would wipe out.
  entry->owner.store(nullptr);
  entry->alive.store(false);
  throwJava(env, kRuntime, error);
}

jboolean JNICALL frame(JNIEnv* env, jclass, jlong vsyncNanos) {
  return onApp(env, "frame", JNI_FALSE, [&](NativeApp& app) {
    return app.frame(static_cast<std::int64_t>(vsyncNanos)) ? JNI_TRUE : JNI_FALSE;
  });
}

void JNICALL touch(JNIEnv* env, jclass, jfloat x, jfloat y, jint action) {
  // The 0 is a filler: onApp returns a value, and the methods that are void in Java drop it.
  onApp(env, "touch", 0, [&](NativeApp& app) {
    // Checked while still a jint, because TouchAction is one byte wide: 256 would be cut to 0 and
    // pass as Down.
    if (action < 0 || action > static_cast<jint>(TouchAction::Cancel)) {
      throwJava(env, kIllegalArgument,
                "NativeApp.touch: no touch action " + std::to_string(action) +
                    " (0 down, 1 move, 2 up, 3 cancel)");
      return 0;
    }
    app.touch(x, y, static_cast<TouchAction>(action));
    return 0;
  });
}

void JNICALL back(JNIEnv* env, jclass) {
  onApp(env, "back", 0, [](NativeApp& app) {
    app.back();
    return 0;
  });
}

void JNICALL focus(JNIEnv* env, jclass, jboolean gained) {
  onApp(env, "focus", 0, [&](NativeApp& app) {
    app.focus(gained != JNI_FALSE);
    return 0;
  });
}

void JNICALL pause(JNIEnv* env, jclass) {
  onApp(env, "pause", 0, [](NativeApp& app) {
    app.pause();
    return 0;
  });
}

void JNICALL resume(JNIEnv* env, jclass) {
  onApp(env, "resume", 0, [](NativeApp& app) {
    app.resume();
    return 0;
  });
}

void JNICALL surfaceCreated(JNIEnv* env, jclass, jobject surface) {
  onApp(env, "surfaceCreated", 0, [&](NativeApp& app) {
    app.surfaceCreated(env, surface);
    return 0;
  });
}

void JNICALL surfaceChanged(JNIEnv* env, jclass, jint width, jint height) {
  onApp(env, "surfaceChanged", 0, [&](NativeApp& app) {
    // A zero or negative side is refused here, so the app sees sizes of at least 1 x 1.
    if (width <= 0 || height <= 0) {
      throwJava(env, kIllegalArgument,
                "NativeApp.surfaceChanged: a surface of " + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels");
      return 0;
    }
    app.surfaceChanged(width, height);
    return 0;
  });
}

void JNICALL surfaceDestroyed(JNIEnv* env, jclass) {
  onApp(env, "surfaceDestroyed", 0, [](NativeApp& app) {
    app.surfaceDestroyed();
    return 0;
  });
}

void JNICALL destroy(JNIEnv* env, jclass) {
  onApp(env, "destroy", 0, [](NativeApp&) {
    // The app is destroyed while the entry is still claimed, so no new app can be made beside its
    // destructor. The owner is cleared before `alive` for the same reason as in a failed create.
    entry->app.reset();
    entry->owner.store(nullptr);
    entry->alive.store(false);
    return 0;
  });
}

// JNI's table names the methods and signatures `char*` on the desktop, `const char*` on Android.
JNINativeMethod method(const char* name, const char* signature, void* function) {
  JNINativeMethod m{};
  m.name = const_cast<char*>(name);
  m.signature = const_cast<char*>(signature);
  m.fnPtr = function;
  return m;
}

// Answers whether a Java exception was pending, so it must follow directly on the JNI call it
// judges. Clearing the exception lets load return JNI_ERR without one left behind.
bool failedLoad(JNIEnv* env, const char* className, const char* what) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionDescribe();  // prints and clears it
  std::fprintf(stderr, "companion: JNI_OnLoad: %s %s\n", what, className);
  return true;
}

}  // namespace

void throwJava(JNIEnv* env, const char* className, const std::string& message) {
  jclass cls = env->FindClass(className);
  if (!cls) return;  // its NoClassDefFoundError is pending instead
  // This only marks the exception as pending; C++ runs on, so callers return soon after without
  // further Java work.
  env->ThrowNew(cls, message.c_str());
  env->DeleteLocalRef(cls);
}

jint AppEntry::load(JavaVM* vm, const char* className, AppMaker maker) {
  void* found = nullptr;
  if (vm->GetEnv(&found, kJniVersion) != JNI_OK) return JNI_ERR;
  // A repeated load drops the new maker and registers nothing.
  if (entry) return kJniVersion;
  auto* env = static_cast<JNIEnv*>(found);
  // The class and loader references found below die with this frame, which is why global ones are
  // made of them before load returns.
  LocalFrame locals(env, 8);
  if (!locals) {
    failedLoad(env, className, "no room for the local references of");
    return JNI_ERR;
  }
  jclass cls = env->FindClass(className);
  if (failedLoad(env, className, "no class")) return JNI_ERR;
  // The signatures must match both the Java declarations and the C++ parameters after the JNIEnv
  // and the class: "(FFI)V" is touch's two floats and an int, returning nothing.
  const JNINativeMethod methods[] = {
      method("create", "(Ljava/lang/String;IIFIIII)V", reinterpret_cast<void*>(&create)),
      method("frame", "(J)Z", reinterpret_cast<void*>(&frame)),
      method("touch", "(FFI)V", reinterpret_cast<void*>(&touch)),
      method("back", "()V", reinterpret_cast<void*>(&back)),
      method("focus", "(Z)V", reinterpret_cast<void*>(&focus)),
      method("pause", "()V", reinterpret_cast<void*>(&pause)),
      method("resume", "()V", reinterpret_cast<void*>(&resume)),
      method("destroy", "()V", reinterpret_cast<void*>(&destroy)),
      method("surfaceCreated", "(Landroid/view/Surface;)V",
             reinterpret_cast<void*>(&surfaceCreated)),
      method("surfaceChanged", "(II)V", reinterpret_cast<void*>(&surfaceChanged)),
      method("surfaceDestroyed", "()V", reinterpret_cast<void*>(&surfaceDestroyed)),
  };
  // A name or signature that the Java class does not declare raises a NoSuchMethodError, which the
  // next line reports.
  env->RegisterNatives(cls, methods, static_cast<jint>(std::size(methods)));
  if (failedLoad(env, className, "cannot register the native methods of")) return JNI_ERR;
  jclass classClass = env->FindClass("java/lang/Class");
  jmethodID getClassLoader =
      env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
  jobject loader = env->CallObjectMethod(cls, getClassLoader);
  if (failedLoad(env, className, "no class loader for")) return JNI_ERR;

  auto made = std::make_unique<Entry>();
  made->vm = vm;
  auto appClass = GlobalRef::make(vm, env, cls);
  auto classLoader = GlobalRef::make(vm, env, loader);
  if (!appClass || !classLoader) {
    std::fprintf(stderr, "companion: JNI_OnLoad: no room for a global reference\n");
    return JNI_ERR;
  }
  made->appClass = std::move(appClass).value();
  made->classLoader = std::move(classLoader).value();
  made->maker = std::move(maker);
  // Published last, once nothing can fail any more: a load that gives up earlier leaves `entry`
  // null, and the next one starts afresh.
  entry = made.release();
  return kJniVersion;
}

}  // namespace jni
