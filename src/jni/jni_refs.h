#pragma once

#include <jni.h>

#include <string>
#include <utility>

#include "engine/expected.h"
#include "platform/java_bridge.h"

namespace jni {

// The JNI version the bridge asks for: the newest that Android's runtime speaks too.
inline constexpr jint kJniVersion = JNI_VERSION_1_6;

// Why a JNI step failed, in the form of the Java exception ("class: message"), and its kind: a VM
// out of memory is told apart from a call that failed.
struct JavaError {
  JavaError() = default;
  JavaError(std::string text, platform::JavaErrorKind errorKind = platform::JavaErrorKind::Call)
      : message(std::move(text)), kind(errorKind) {}
  // A plain error met on the way (a text or a name that is wrong) is a failed call.
  JavaError(engine::Error error) : message(std::move(error.message)) {}
  // For callers that need no kind.
  operator engine::Error() const { return engine::Error{message}; }

  std::string message;
  platform::JavaErrorKind kind = platform::JavaErrorKind::Call;
};

// The result of a JNI step: its value, or why there is none.
template <class T>
using Expected = engine::Expected<T, JavaError>;

engine::Unexpected<JavaError> failure(std::string message);
// The VM has no room for `what` ("a local frame", "a global reference").
engine::Unexpected<JavaError> outOfMemory(const std::string& what);

// The out-parameter of the attach functions: OpenJDK declares it void**, Android's NDK JNIEnv**.
struct EnvOut {
  JNIEnv* env = nullptr;
  operator JNIEnv**() { return &env; }
  operator void**() { return reinterpret_cast<void**>(&env); }
};

// The attach arguments that give the thread's Java side a name (JNI's own struct names it `char*`
// on the desktop and `const char*` on Android).
inline JavaVMAttachArgs attachArgs(const char* threadName) {
  JavaVMAttachArgs args{};
  args.version = kJniVersion;
  args.name = const_cast<char*>(threadName);
  args.group = nullptr;
  return args;
}

// The JNIEnv of the calling thread. A thread the VM does not know yet is attached as a daemon
// named "companion release", so that releasing a reference from any thread works and never keeps
// the VM from ending; such a thread is detached again as it ends (before its pthread keys'
// destructors run): on Android a thread that ends attached aborts the process. The VM must
// outlive the thread, as an app's VM outlives every thread of its process.
JNIEnv* envOf(JavaVM* vm);

// A global reference, deleted when it goes. It may go on any thread.
class GlobalRef {
 public:
  GlobalRef() = default;
  // A new global reference to `object` (which stays the caller's); an empty one for a null
  // object. Fails, as out of memory, when the VM has no room for another.
  static Expected<GlobalRef> make(JavaVM* vm, JNIEnv* env, jobject object);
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
  GlobalRef(JavaVM* vm, jobject ref) : vm_(vm), ref_(ref) {}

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
