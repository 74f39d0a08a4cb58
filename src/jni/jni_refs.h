#pragma once

#include <jni.h>

#include <utility>

namespace jni {

// The JNI version the bridge asks for: the newest that Android's runtime speaks too.
inline constexpr jint kJniVersion = JNI_VERSION_1_6;

// The out-parameter of the attach functions: OpenJDK declares it void**, Android's NDK JNIEnv**.
struct EnvOut {
  JNIEnv* env = nullptr;
  operator JNIEnv**() { return &env; }
  operator void**() { return reinterpret_cast<void**>(&env); }
};

// The JNIEnv of the calling thread. A thread the VM does not know yet is attached as a daemon,
// so that releasing a reference from any thread works and never keeps the VM from ending.
JNIEnv* envOf(JavaVM* vm);

// A global reference, deleted when it goes. It may go on any thread.
class GlobalRef {
 public:
  GlobalRef() = default;
  // A new global reference to `object` (which stays the caller's); null for a null object.
  GlobalRef(JavaVM* vm, JNIEnv* env, jobject object)
      : vm_(vm), ref_(object ? env->NewGlobalRef(object) : nullptr) {}
  ~GlobalRef() { reset(); }
  GlobalRef(GlobalRef&& other) noexcept
      : vm_(other.vm_), ref_(std::exchange(other.ref_, nullptr)) {}
  GlobalRef& operator=(GlobalRef&& other) noexcept {
    if (this != &other) {
      reset();
      vm_ = other.vm_;
      ref_ = std::exchange(other.ref_, nullptr);
    }
    return *this;
  }
  GlobalRef(const GlobalRef&) = delete;
  GlobalRef& operator=(const GlobalRef&) = delete;

  jobject get() const { return ref_; }
  jclass asClass() const { return static_cast<jclass>(ref_); }
  explicit operator bool() const { return ref_ != nullptr; }
  void reset() {
    if (ref_) envOf(vm_)->DeleteGlobalRef(std::exchange(ref_, nullptr));
  }

 private:
  JavaVM* vm_ = nullptr;
  jobject ref_ = nullptr;
};

// A frame of local references, popped (and every local reference made in it deleted) when it
// goes. Pushing fails only when the VM is out of memory; the exception is then pending.
class LocalFrame {
 public:
  LocalFrame(JNIEnv* env, jint capacity) : env_(env), pushed_(env->PushLocalFrame(capacity) == 0) {}
  ~LocalFrame() {
    if (pushed_) env_->PopLocalFrame(nullptr);
  }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;
  explicit operator bool() const { return pushed_; }

 private:
  JNIEnv* env_;
  bool pushed_;
};

}  // namespace jni
