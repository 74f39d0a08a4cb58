// The device library's entry: the VM calls JNI_OnLoad as the activity loads the library, which
// registers the native methods of the app's one Java class of them, NativeApp.
#include <jni.h>

#include "jni/app_entry.h"
#include "phone/host.h"
#include "phone/phone_app.h"

namespace {

engine::Expected<std::unique_ptr<jni::NativeApp>> makeApp(const jni::AppStart& start) {
  phone::Host* host = phone::registeredHost();
  if (!host) {
    return engine::Unexpected{
        engine::Error{"no host for the app: this build has no platform of its own for it yet, "
                      "and its embedder registered none"}};
  }
  return TRY(phone::PhoneApp::create(*host, start));
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  return jni::AppEntry::load(vm, "com/companion/player/NativeApp", makeApp);
}
