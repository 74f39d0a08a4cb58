/*
 * Drives the app by calling static methods of a Java class through JNI. find() looks up the method
 * IDs once; each action then calls through its stored ID and runs check() straight after, because
 * most JNI functions may not be called while an exception is pending. Texts cross as UTF-16. The
 * object keeps the JNIEnv and the class reference as given, so it belongs to the thread that made
 * it and must not outlive that reference.
 */
#include "player/java_player.h"

#include <cstdio>

#include "jni/utf16.h"

namespace player {

jni::Expected<JavaPlayer> JavaPlayer::find(JNIEnv* env, jclass playerClass) {
  JavaPlayer p(env, playerClass);
  const struct {
    const char* name;
    const char* signature;
    // A reference into `p`, so the loop below fills the player's own fields through this table.
    jmethodID& id;
  } methods[] = {
      {"create", "(Ljava/lang/String;IIFIIII)Ljava/lang/String;", p.create_},
      {"showSurface", "(II)Ljava/lang/String;", p.showSurface_},
      {"frames", "(I)I", p.frames_},
      {"touch", "(FF)V", p.touch_},
      {"back", "()V", p.back_},
      {"focus", "(Z)V", p.focus_},
      {"destroy", "()V", p.destroy_},
      {"timedFrames", "(I)J", p.timedFrames_},
      {"timedNothing", "(I)J", p.timedNothing_},
  };
  for (const auto& m : methods) {
    m.id = env->GetStaticMethodID(playerClass, m.name, m.signature);
    if (!m.id) {
      // A failed lookup leaves a Java exception pending; it is cleared because the failure travels
      // in the returned value instead.
      env->ExceptionClear();
      return jni::failure(std::string("java.lang.NoSuchMethodError: the player has no ") + m.name +
                          m.signature);
    }
  }
  return p;
}

void JavaPlayer::check(const char* method) {
  if (!env_->ExceptionCheck()) return;
  std::fprintf(stderr, "companion: the player's %s threw:\n", method);
  // Prints the exception with its stack trace and, as a side effect, clears it.
  env_->ExceptionDescribe();
}

std::string JavaPlayer::create(const std::string& dataFolder, const Window& w) {
  // NewStringUTF would expect JNI's modified UTF-8, which differs from the standard form for
  // characters such as emoji, so the text goes over as UTF-16.
  const std::u16string chars = jni::utf16FromUtf8(dataFolder);
  jstring folder = env_->NewString(reinterpret_cast<const jchar*>(chars.data()),
                                   static_cast<jsize>(chars.size()));
  if (!folder) {
    check("create");
    return "no room for the data folder's name";
  }
  // The arguments are variadic and unchecked by the compiler: their order and types must match the
  // "IIFIIII" in find()'s table.
  auto reason = static_cast<jstring>(
      env_->CallStaticObjectMethod(class_, create_, folder, w.width, w.height, w.density,
                                   w.insetLeft, w.insetTop, w.insetRight, w.insetBottom));
  // Deleting a local reference is allowed with an exception pending, so it may come before
  // check().
  env_->DeleteLocalRef(folder);
  check("create");
  return reasonOf(reason);
}

std::string JavaPlayer::showSurface(int width, int height) {
  auto reason =
      static_cast<jstring>(env_->CallStaticObjectMethod(class_, showSurface_, width, height));
  check("showSurface");
  return reasonOf(reason);
}

std::string JavaPlayer::reasonOf(jstring reason) {
  if (!reason) return {};
  std::u16string text(static_cast<std::size_t>(env_->GetStringLength(reason)), u'\0');
  env_->GetStringRegion(reason, 0, static_cast<jsize>(text.size()),
                        reinterpret_cast<jchar*>(text.data()));
  env_->DeleteLocalRef(reason);
  const std::string out = jni::utf8FromUtf16(text);
  // An empty text means success to the callers, so a reason that is present but blank is replaced
  // with words.
  return out.empty() ? "the app did not say why" : out;
}

int JavaPlayer::frames(int count) {
  const jint ran = env_->CallStaticIntMethod(class_, frames_, count);
  check("frames");
  return ran;
}

void JavaPlayer::touch(float x, float y) {
  env_->CallStaticVoidMethod(class_, touch_, x, y);
  check("touch");
}

void JavaPlayer::back() {
  env_->CallStaticVoidMethod(class_, back_);
  check("back");
}

void JavaPlayer::focus(bool gained) {
  env_->CallStaticVoidMethod(class_, focus_, gained ? JNI_TRUE : JNI_FALSE);
  check("focus");
}

void JavaPlayer::destroy() {
  env_->CallStaticVoidMethod(class_, destroy_);
  check("destroy");
}

long long JavaPlayer::timedFrames(int count) {
  const jlong nanos = env_->CallStaticLongMethod(class_, timedFrames_, count);
  check("timedFrames");
  return nanos;
}

long long JavaPlayer::timedNothing(int count) {
  const jlong nanos = env_->CallStaticLongMethod(class_, timedNothing_, count);
  check("timedNothing");
  return nanos;
}

}  // namespace player
