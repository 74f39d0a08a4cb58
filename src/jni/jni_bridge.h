#pragma once

#include <jni.h>

#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/expected.h"
#include "jni/jni_refs.h"
#include "platform/java_bridge.h"

namespace jni {

// What the bridge knows of one Java class: its name, and its members as they are looked up.
struct ClassMembers;
class Reflection;

// An object handed out by the bridge: a global reference, deleted when its last handle goes
// (on whichever thread that is, and even after the bridge is gone).
class JniObject final : public platform::JavaObject {
 public:
  JniObject(GlobalRef ref, std::shared_ptr<ClassMembers> members);
  ~JniObject() override;
  // The name of the object's runtime class.
  std::string className() const override;
  jobject get() const { return ref_.get(); }
  ClassMembers& members() const { return *members_; }

 private:
  GlobalRef ref_;
  std::shared_ptr<ClassMembers> members_;
};

struct JniBridgeOptions {
  // The class whose static field "currentActivity" holds the current activity.
  std::string hostPlayerClass = "com.companion.player.HostPlayer";
  // The class loader that finds the app's classes; the system class loader when null. On a phone
  // it must be the app's own: FindClass on a thread the app attached itself sees only the
  // system's classes.
  jobject classLoader = nullptr;
  // The Java name of the frame thread, when the bridge attaches it (its stack traces and the
  // VM's thread list show it).
  std::string threadName = "companion frame";
};

// The Java bridge over JNI: Android's classes on a phone, or any classes in a desktop JVM.
//
// One VM per process, as JNI allows: a process has at most one, and once it is destroyed no other
// can be made. The bridge does not own it and never destroys it. On a phone the VM is the app's,
// handed over by `JNI_OnLoad`; on the desktop `startDesktopVm` (desktop_vm.h) makes it once and
// it lasts until the process ends. Several bridges may share the VM.
//
// The bridge is made on the frame thread and is called there only: it keeps that thread's
// JNIEnv (attaching the thread to the VM when it was not, and detaching it again at the end).
//
// Methods and constructors are picked by name as Java picks an overload: of the public members
// of that name (found through reflection) those whose parameters accept the arguments, the most
// specific one. A text goes to any type a String is assignable to (String, CharSequence, Object),
// an integer to int or long, a truth value to boolean, an object to any type it is an instance
// of, a null to any reference type. No such member, or several equally specific ones, is an
// error in the form of the Java exception. Members and their IDs are cached per class, name and
// signature.
//
// Every call runs in a local frame of its own, popped before it returns; every object handed out
// is a global reference. A Java exception raised by any JNI call is cleared and becomes the
// call's error, "class: message"; none is left pending. A VM out of memory (an OutOfMemoryError,
// or no room for a local frame or a global reference) is an error of its own kind.
//
// Results: void and null give nothing, a String a text, an int, short, byte (or a long in the
// range of an int) an integer, a boolean a truth value; anything else an object handle (a char,
// float or double boxed as its Java object).
class JniBridge final : public platform::JavaBridge {
 public:
  // A bridge on the calling thread, which becomes its frame thread.
  static Expected<std::unique_ptr<JniBridge>> attach(JavaVM* vm, JniBridgeOptions options = {});
  ~JniBridge() override;
  JniBridge(const JniBridge&) = delete;
  JniBridge& operator=(const JniBridge&) = delete;

  // Classes are found through `loader` (a java.lang.ClassLoader) from now on, or through the
  // system class loader when it is null. The classes found so far are forgotten; objects already
  // handed out keep theirs.
  Expected<void> useClassLoader(jobject loader);

  JavaVM* vm() const { return vm_; }
  // The frame thread's environment.
  JNIEnv* env() const { return env_; }
  // How many times a class's methods or constructors were listed by reflection: each class's
  // once, however many of their names are called.
  std::size_t classListings() const;

  // JavaBridge
  platform::JavaResult findClass(const std::string& className) override;
  platform::JavaResult getStatic(const std::string& className, const std::string& field) override;
  platform::JavaResult newObject(const std::string& className,
                                 const platform::JavaArgs& args) override;
  platform::JavaResult callStatic(const std::string& className, const std::string& method,
                                  const platform::JavaArgs& args) override;
  platform::JavaResult call(const platform::JavaObjectRef& object, const std::string& method,
                            const platform::JavaArgs& args) override;
  engine::Expected<platform::Bytes> readByteArray(const platform::JavaObjectRef& array,
                                                  std::size_t limit) override;
  std::string hostPlayerClass() const override { return options_.hostPlayerClass; }

 private:
  class Call;

  JniBridge(JavaVM* vm, JNIEnv* env, bool attachedHere, JniBridgeOptions options);
  // Runs one call in a local frame of its own, as the bridge's result.
  template <class Body>
  platform::JavaResult run(std::size_t argCount, Body body);

  void checkThread() const;
  Expected<void> init();
  Expected<std::shared_ptr<ClassMembers>> classNamed(const std::string& name);
  Expected<std::shared_ptr<ClassMembers>> classOf(jclass cls);

  JavaVM* vm_;
  JNIEnv* env_;
  bool attachedHere_;
  std::thread::id frameThread_;
  JniBridgeOptions options_;
  std::unique_ptr<Reflection> reflection_;
  GlobalRef classLoader_;
  // The classes met through the current loader: by name, and all of them (objects' classes too).
  std::unordered_map<std::string, std::shared_ptr<ClassMembers>> classesByName_;
  std::vector<std::shared_ptr<ClassMembers>> classes_;
};

}  // namespace jni
