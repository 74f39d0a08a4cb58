#include "jni/jni_refs.h"

#include "engine/check.h"

namespace jni {

namespace {

// Detaches its thread from the VM as the thread ends, once envOf has attached it. A thread_local
// object's destructor runs before the thread's pthread key destructors, which is where Android's
// runtime looks for threads that end attached.
class AttachedUntilExit {
 public:
  void arm(JavaVM* vm) { vm_ = vm; }
  ~AttachedUntilExit() {
    if (!vm_) return;
    // Someone may have detached the thread already (a bridge made and ended on it).
    void* env = nullptr;
    if (vm_->GetEnv(&env, kJniVersion) == JNI_OK) vm_->DetachCurrentThread();
  }

 private:
  JavaVM* vm_ = nullptr;
};

thread_local AttachedUntilExit attachedUntilExit;

}  // namespace

engine::Unexpected<JavaError> failure(std::string message) {
  return engine::Unexpected{JavaError{std::move(message)}};
}

engine::Unexpected<JavaError> outOfMemory(const std::string& what) {
  return engine::Unexpected{JavaError{"java.lang.OutOfMemoryError: no room for " + what,
                                      platform::JavaErrorKind::OutOfMemory}};
}

JNIEnv* envOf(JavaVM* vm) {
  void* env = nullptr;
  if (vm->GetEnv(&env, kJniVersion) == JNI_OK) return static_cast<JNIEnv*>(env);
  EnvOut out;
  JavaVMAttachArgs args = attachArgs("companion release");
  const jint attached = vm->AttachCurrentThreadAsDaemon(out, &args);
  ENGINE_CHECK(attached == JNI_OK, "a thread that releases a Java reference attaches to the VM");
  attachedUntilExit.arm(vm);
  return out.env;
}

Expected<GlobalRef> GlobalRef::make(JavaVM* vm, JNIEnv* env, jobject object) {
  if (!object) return GlobalRef();
  jobject ref = env->NewGlobalRef(object);
  if (!ref) return outOfMemory("a global reference");
  return GlobalRef(vm, ref);
}

}  // namespace jni
