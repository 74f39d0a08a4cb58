/*
 * Owns an EGL display, a context and, while a window is attached, a surface. create() sets up the
 * display and context, attach() adds the surface and makes it current, and target() and present()
 * then work on that surface. A swap that finds the context lost only sets lost_; the next attach()
 * does the rebuilding.
 */
#include "render/window_surface.h"

#include "render/egl_errors.h"

namespace render {

namespace {

// Reads the EGL error text when called, so it must come before any further EGL call.
engine::Unexpected<engine::Error> failure(const std::string& what) {
  return engine::Unexpected{engine::Error{"window surface: " + what + " (" + eglErrorText() + ")"}};
}

}  // namespace

engine::Expected<std::unique_ptr<WindowSurface>> WindowSurface::create() {
  // The object exists before the first EGL call, so an early return lets its destructor release
  // what was obtained so far.
  std::unique_ptr<WindowSurface> made(new WindowSurface());
  made->display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (made->display_ == EGL_NO_DISPLAY) return failure("no EGL display");
  if (!eglInitialize(made->display_, nullptr, nullptr)) return failure("EGL does not start");
  const EGLint attributes[] = {EGL_RENDERABLE_TYPE,
                               EGL_OPENGL_ES3_BIT,
                               EGL_SURFACE_TYPE,
                               EGL_WINDOW_BIT,
                               EGL_RED_SIZE,
                               8,
                               EGL_GREEN_SIZE,
                               8,
                               EGL_BLUE_SIZE,
                               8,
                               EGL_NONE};
  EGLint count = 0;
  if (!eglChooseConfig(made->display_, attributes, &made->config_, 1, &count) || count < 1) {
    return failure("no OpenGL ES 3 window configuration");
  }
  TRY(made->makeContext());
  return made;
}

engine::Expected<void> WindowSurface::makeContext() {
  // eglCreateContext makes a context for the API bound on the calling thread, so the binding comes
  // first.
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return failure("no OpenGL ES");
  const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
  context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, attributes);
  if (context_ == EGL_NO_CONTEXT) return failure("no OpenGL ES 3 context");
  lost_ = false;
  return {};
}

WindowSurface::~WindowSurface() {
  if (display_ == EGL_NO_DISPLAY) return;
  // Teardown runs in reverse: the surface, then the context, then the display they belong to.
  detach();
  if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
  eglTerminate(display_);
}

engine::Expected<void> WindowSurface::attach(EGLNativeWindowType window, bool& contextIsNew) {
  contextIsNew = false;
  detach();
  if (lost_) {
    eglDestroyContext(display_, context_);
    context_ = EGL_NO_CONTEXT;
    TRY(makeContext());
    // The flag stays true if a step below fails. makeContext() has cleared lost_, so a later
    // attach() will not report this context as new again.
    contextIsNew = true;
  }
  surface_ = eglCreateWindowSurface(display_, config_, window, nullptr);
  if (surface_ == EGL_NO_SURFACE) return failure("no surface on the window");
  if (!eglMakeCurrent(display_, surface_, surface_, context_)) {
    // The error is built before detach(), whose own EGL calls would replace the last error.
    const auto error = failure("the context cannot be made current");
    detach();
    return error;
  }
  return {};
}

void WindowSurface::detach() {
  if (surface_ == EGL_NO_SURFACE) return;
  // The surface is released from the thread first, because EGL puts off destroying a surface that
  // is still current.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroySurface(display_, surface_);
  surface_ = EGL_NO_SURFACE;
}

Target WindowSurface::target() const {
  EGLint width = 0;
  EGLint height = 0;
  eglQuerySurface(display_, surface_, EGL_WIDTH, &width);
  eglQuerySurface(display_, surface_, EGL_HEIGHT, &height);
  return Target{width, height, false};
}

bool WindowSurface::present() {
  if (eglSwapBuffers(display_, surface_)) return true;
  // Any failed swap returns false, but only a lost context is marked for rebuilding; after other
  // failures attach() keeps the context.
  if (eglGetError() == EGL_CONTEXT_LOST) lost_ = true;
  return false;
}

}  // namespace render
