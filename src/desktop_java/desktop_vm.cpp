/*
 * Hands out the process's one desktop Java VM. startDesktopVm opens the JVM's library at run time,
 * asks it for a VM that already exists, and creates one only when there is none. A running VM is
 * accepted only if its java.class.path equals the joined class path text exactly, so the order of
 * the entries counts. Failures come back as an engine::Error with a message.
 */
#include "desktop_java/desktop_vm.h"

#include <dlfcn.h>

#include "jni/jni_refs.h"

namespace jni {

namespace {

engine::Unexpected<engine::Error> vmFailure(std::string message) {
  return engine::Unexpected{engine::Error{std::move(message)}};
}

// The class path of a running VM, or nothing when it cannot be read.
std::string runningClassPath(JavaVM* vm) {
  JNIEnv* env = envOf(vm);
  LocalFrame frame(env, 8);
  if (!frame) {
    env->ExceptionClear();
    return {};
  }
  jclass system = env->FindClass("java/lang/System");
  jmethodID getProperty = system ? env->GetStaticMethodID(system, "getProperty",
                                                          "(Ljava/lang/String;)Ljava/lang/String;")
                                 : nullptr;
  jobject path = getProperty ? env->CallStaticObjectMethod(system, getProperty,
                                                           env->NewStringUTF("java.class.path"))
                             : nullptr;
  // A Java exception left pending would upset the caller's next JNI calls, so it is cleared and
  // the path reads as empty.
  if (env->ExceptionCheck() || !path) {
    env->ExceptionClear();
    return {};
  }
  const char* chars = env->GetStringUTFChars(static_cast<jstring>(path), nullptr);
  std::string text = chars ? chars : "";
  // The characters belong to the VM until released, so the text is copied out first.
  if (chars) env->ReleaseStringUTFChars(static_cast<jstring>(path), chars);
  return text;
}

// The JVM's library, opened on first use: a process that never starts the VM never loads it. It
// stays open, as the VM lasts until the process ends; a second open hands back the same library.
struct JvmLibrary {
  using CreateVm = jint(JNICALL*)(JavaVM**, void**, void*);
  using CreatedVms = jint(JNICALL*)(JavaVM**, jsize, jsize*);
  CreateVm create = nullptr;
  CreatedVms created = nullptr;
};

engine::Expected<JvmLibrary> openJvmLibrary() {
  // RTLD_LOCAL keeps the library's symbols out of the global lookup, so the entry points are
  // fetched with dlsym.
  void* library = dlopen(COMPANION_JVM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    return vmFailure(std::string("cannot load the Java VM's library: ") + (why ? why : "unknown"));
  }
  JvmLibrary jvm;
  jvm.create = reinterpret_cast<JvmLibrary::CreateVm>(dlsym(library, "JNI_CreateJavaVM"));
  jvm.created = reinterpret_cast<JvmLibrary::CreatedVms>(dlsym(library, "JNI_GetCreatedJavaVMs"));
  if (!jvm.create || !jvm.created) {
    return vmFailure(std::string("the library ") + COMPANION_JVM_LIBRARY +
                     " has no JNI_CreateJavaVM or JNI_GetCreatedJavaVMs");
  }
  return jvm;
}

}  // namespace

std::string joinClassPath(const std::vector<std::string>& entries) {
  std::string out;
  for (const auto& e : entries) {
    // The colon goes between entries only: a.jar and b.jar give a.jar:b.jar, and an empty list
    // gives an empty text.
    if (!out.empty()) out += ':';
    out += e;
  }
  return out;
}

engine::Expected<JavaVM*> startDesktopVm(const DesktopVmOptions& options) {
  const JvmLibrary jvm = TRY(openJvmLibrary());
  const std::string classPath = joinClassPath(options.classPath);
  JavaVM* running = nullptr;
  jsize count = 0;
  // JNI_OK with a count of 0 means that no VM exists yet, so both are checked.
  if (jvm.created(&running, 1, &count) == JNI_OK && count > 0) {
    const std::string has = runningClassPath(running);
    if (has != classPath) {
      return vmFailure("the process's Java VM runs with the class path \"" + has + "\", not \"" +
                       classPath + "\"; a process has one VM only");
    }
    return running;
  }

  std::vector<std::string> texts = {"-Djava.class.path=" + classPath};
  texts.insert(texts.end(), options.options.begin(), options.options.end());
  std::vector<JavaVMOption> vmOptions;
  // The VM options point into these strings, so texts must be complete by now: growing it later
  // could move the strings and leave the pointers dangling.
  for (auto& t : texts)
    vmOptions.push_back(JavaVMOption{t.data(), nullptr});
  std::string hook = "vfprintf";
  if (options.output) {
    vmOptions.push_back(JavaVMOption{hook.data(), reinterpret_cast<void*>(options.output)});
  }
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_10;
  args.nOptions = static_cast<jint>(vmOptions.size());
  args.options = vmOptions.data();
  // With JNI_FALSE an option the VM does not know makes the start fail instead of being skipped.
  args.ignoreUnrecognized = JNI_FALSE;

  JavaVM* vm = nullptr;
  EnvOut env;
  const jint made = jvm.create(&vm, env, &args);
  if (made != JNI_OK) {
    return vmFailure("the Java VM did not start (JNI error " + std::to_string(made) +
                     "); its own message is on standard error");
  }
  return vm;
}

}  // namespace jni
