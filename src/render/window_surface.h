#pragma once

#include <EGL/egl.h>

#include <memory>

#include "engine/expected.h"
#include "render/gles_backend.h"

namespace render {

// The phone's screen: an EGL window surface on the native window the activity hands over, and
// the OpenGL ES 3 context that draws into it. The activity's surface comes and goes (created,
// destroyed when the app goes to the background, created again on resume); the context stays
// across, and is made again only when EGL reports it lost. The calls follow the activity's
// surface callbacks and come from the thread that draws; a later JNI entry calls them. This path
// cannot run on the desktop here (no native window): it is kept small and mirrors what the
// headless context does, which the tests run.
class WindowSurface {
 public:
  // The default display, a window-capable OpenGL ES 3 config and a context, with no surface yet.
  static engine::Expected<std::unique_ptr<WindowSurface>> create();
  ~WindowSurface();
  WindowSurface(const WindowSurface&) = delete;
  WindowSurface& operator=(const WindowSurface&) = delete;

  // The activity's surface was created (or created again): a window surface on it, made current.
  // `contextIsNew` says that the context was made afresh, so device objects must be made again.
  engine::Expected<void> attach(EGLNativeWindowType window, bool& contextIsNew);
  // The activity's surface is going: the window surface is released; the context stays.
  void detach();
  bool attached() const { return surface_ != EGL_NO_SURFACE; }

  // The surface's size now (it follows the window, e.g. after a rotation), rows from the bottom.
  Target target() const;
  // Shows the frame drawn; false when the context was lost meanwhile (attach again).
  bool present();

 private:
  WindowSurface() = default;
  engine::Expected<void> makeContext();

  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLConfig config_ = nullptr;
  EGLContext context_ = EGL_NO_CONTEXT;
  EGLSurface surface_ = EGL_NO_SURFACE;
  bool lost_ = false;
};

}  // namespace render
