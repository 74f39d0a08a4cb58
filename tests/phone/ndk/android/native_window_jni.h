#pragma once

// Type stand-in of the Android NDK's <android/native_window_jni.h> (and the part of
// <android/native_window.h> it needs), written from the NDK's documentation: the phone's surface
// code compiles against it on a machine without the NDK. Never linked.
#include <jni.h>

#ifdef __cplusplus
extern "C" {
#endif

struct ANativeWindow;
typedef struct ANativeWindow ANativeWindow;

// The native window of a Java Surface, acquired (released with ANativeWindow_release); null when
// the surface has none.
ANativeWindow* ANativeWindow_fromSurface(JNIEnv* env, jobject surface);
void ANativeWindow_release(ANativeWindow* window);

#ifdef __cplusplus
}
#endif
