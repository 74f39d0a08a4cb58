#pragma once

#include <jni.h>

#include <optional>

#include "engine/expected.h"
#include "render/gles_backend.h"

namespace phone {

// The activity's surface as the app draws into it: a render target and the OpenGL ES context
// that draws there. The activity's surface comes and goes (it goes while the app is in the
// background and is made anew on its return); the context stays across, and is made again only
// when it is lost. Every call comes from the app's thread.
class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;

  // The activity's surface was created (again): frames go into it from now on. `surface` is the
  // activity's android.view.Surface, a local reference for this call only.
  virtual engine::Expected<void> attach(JNIEnv* env, jobject surface) = 0;
  // Its size in pixels, as the activity reports it after each attach and at every change.
  virtual void resize(int width, int height) = 0;
  // The surface is going: nothing is drawn until the next attach. The context stays.
  virtual void detach() = 0;
  // Makes the context current, drawing into the surface, and answers the target; none while no
  // surface is attached, or when the context cannot be made current. `contextIsNew` says that the
  // context was made since the last bind (the first time, or after a loss): it holds none of the
  // renderer's device objects.
  virtual std::optional<render::Target> bind(bool& contextIsNew) = 0;
  // Shows the frame drawn into the bound target; false when the context was lost on the way (the
  // next bind makes another).
  virtual bool present() = 0;
};

// The surface of the activity's native window (ANativeWindow, through an EGL window surface), as
// a phone draws; the reason in a build without native windows (the desktop's).
engine::Expected<std::unique_ptr<DrawingSurface>> nativeWindowSurface();

}  // namespace phone
