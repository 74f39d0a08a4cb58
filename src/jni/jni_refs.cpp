#include "jni/jni_refs.h"

#include "engine/check.h"

namespace jni {

JNIEnv* envOf(JavaVM* vm) {
  void* env = nullptr;
  if (vm->GetEnv(&env, kJniVersion) == JNI_OK) return static_cast<JNIEnv*>(env);
  EnvOut out;
  const jint attached = vm->AttachCurrentThreadAsDaemon(out, nullptr);
  ENGINE_CHECK(attached == JNI_OK, "a thread that releases a Java reference attaches to the VM");
  return out.env;
}

}  // namespace jni
