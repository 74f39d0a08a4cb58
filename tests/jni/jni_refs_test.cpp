#include "jni/jni_refs.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <thread>

#include "jni/jni_bridge.h"
#include "jvm.h"

namespace {

// A global reference the VM has no room for is a failure of the out-of-memory kind, not a null
// handle that reads as a Java null later.
TEST(GlobalRef, OneTheVmCannotMakeIsOutOfMemory) {
  JavaVM* vm = jnitest::testVm();
  ASSERT_NE(vm, nullptr);
  JNIEnv* env = jni::envOf(vm);
  JNINativeInterface_ refusing = *env->functions;
  refusing.NewGlobalRef = [](JNIEnv*, jobject) -> jobject { return nullptr; };
  JNIEnv full{};
  full.functions = &refusing;

  jobject text = env->NewStringUTF("kept");
  auto made = jni::GlobalRef::make(vm, &full, text);
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().kind, platform::JavaErrorKind::OutOfMemory);
  EXPECT_EQ(made.error().message, "java.lang.OutOfMemoryError: no room for a global reference");

  auto kept = jni::GlobalRef::make(vm, env, text);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(env->IsSameObject(kept->get(), text));
  // A null is an empty reference, not a failure.
  auto null = jni::GlobalRef::make(vm, &full, nullptr);
  ASSERT_TRUE(null);
  EXPECT_FALSE(*null);
  env->DeleteLocalRef(text);
}

// Whether the VM still knew the thread when its pthread keys' destructors ran: -1 before any ran.
std::atomic<int> attachedAtExit{-1};

void lookAtExit(void* vm) {
  void* env = nullptr;
  attachedAtExit = static_cast<JavaVM*>(vm)->GetEnv(&env, jni::kJniVersion) == JNI_OK ? 1 : 0;
}

// A thread that only releases an object attaches to do so, and ends detached. The worker ends as
// a phone's thread does, with a pthread key destructor looking, as Android's runtime does with
// its own, whether the VM still knows the thread (on a phone it would abort the process).
TEST(GlobalRef, AThreadThatAttachesToReleaseEndsDetached) {
  JavaVM* vm = jnitest::testVm();
  ASSERT_NE(vm, nullptr);
  auto bridge = jni::JniBridge::attach(vm);
  ASSERT_TRUE(bridge) << bridge.error().message;
  platform::JavaObjectRef handle =
      platform::objectOf((*bridge)->callStatic("com.companion.probe.Values", "make", {}));
  ASSERT_NE(handle, nullptr);

  pthread_key_t key;
  ASSERT_EQ(pthread_key_create(&key, lookAtExit), 0);
  bool attachedWhileReleasing = false;
  std::thread([&] {
    pthread_setspecific(key, vm);
    handle.reset();
    void* env = nullptr;
    attachedWhileReleasing = vm->GetEnv(&env, jni::kJniVersion) == JNI_OK;
  }).join();
  pthread_key_delete(key);
  EXPECT_TRUE(attachedWhileReleasing);
  EXPECT_EQ(attachedAtExit, 0);
  EXPECT_EQ(jnitest::vmOutput(), "");
}

}  // namespace
