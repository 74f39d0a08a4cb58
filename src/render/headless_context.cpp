/*
 * Makes an OpenGL ES 3 context for drawing without a window, and the framebuffer to draw into.
 * create() picks a display, then a config, a context and, where one is needed, a tiny surface,
 * storing the handles in the object as it goes so that a failure part way releases what was made.
 * An OffscreenFramebuffer is bound by its constructor, and bind() makes it the target again after
 * another was bound.
 */
#include "render/headless_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstring>
#include <string>

#include "render/egl_errors.h"

namespace render {

namespace {

// Matches whole names in a space separated list: a hit inside a longer name, such as
// EGL_KHR_surfaceless within EGL_KHR_surfaceless_context, is passed over and the search goes on
// behind it. A null list has no extensions.
bool hasExtension(const char* list, const char* name) {
  if (!list) return false;
  const std::size_t length = std::strlen(name);
  for (const char* at = std::strstr(list, name); at; at = std::strstr(at + length, name)) {
    const char end = at[length];
    if ((at == list || at[-1] == ' ') && (end == ' ' || end == '\0')) return true;
  }
  return false;
}

// The error is read here, before returning from create() destroys the half-made context, whose own
// EGL calls would replace it.
engine::Unexpected<engine::Error> failure(const std::string& what) {
  return engine::Unexpected{
      engine::Error{"headless OpenGL ES: " + what + " (" + eglErrorText() + ")"}};
}

}  // namespace

engine::Expected<std::unique_ptr<HeadlessContext>> HeadlessContext::create() {
  std::unique_ptr<HeadlessContext> made(new HeadlessContext());
  EGLDisplay display = EGL_NO_DISPLAY;
  // Asking without a display needs EGL client extensions; where they are missing the answer is
  // null and the default display is taken.
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
      display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
  }
  const bool surfaceless = display != EGL_NO_DISPLAY;
  if (!surfaceless) display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display == EGL_NO_DISPLAY) return failure("no EGL display");
  if (!eglInitialize(display, nullptr, nullptr)) return failure("EGL does not start");
  // Stored only once initialised: the destructor does nothing while display_ is null.
  made->display_ = display;

  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES3_BIT,
                                     EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // A call that succeeds with no match also fails here; the message then says EGL error 12288,
  // which is EGL_SUCCESS.
  if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
    return failure("no OpenGL ES 3 configuration");
  }
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return failure("no OpenGL ES");
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) return failure("no OpenGL ES 3 context");
  made->context_ = context;
  // The context is made current without a surface on the surfaceless platform or with this
  // extension; otherwise a 1 x 1 pbuffer stands in.
  const bool needsSurface = !surfaceless && !hasExtension(eglQueryString(display, EGL_EXTENSIONS),
                                                          "EGL_KHR_surfaceless_context");
  if (needsSurface) {
    const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, pbufferAttributes);
    if (surface == EGL_NO_SURFACE) return failure("no pbuffer surface");
    made->surface_ = surface;
  }
  TRY(made->makeCurrent());
  return made;
}

HeadlessContext::~HeadlessContext() {
  if (!display_) return;
  // A context destroyed while current would live on until released, so it is released first. Just
  // this thread's current context is looked at.
  if (eglGetCurrentContext() == context_) {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  if (surface_) eglDestroySurface(display_, surface_);
  if (context_) eglDestroyContext(display_, context_);
}

KeepCurrentContext::KeepCurrentContext()
    : display_(eglGetCurrentDisplay()),
      context_(eglGetCurrentContext()),
      draw_(eglGetCurrentSurface(EGL_DRAW)),
      read_(eglGetCurrentSurface(EGL_READ)) {}

// Where no context was current at the start, one made current since is left in place.
KeepCurrentContext::~KeepCurrentContext() {
  if (context_ != EGL_NO_CONTEXT) eglMakeCurrent(display_, draw_, read_, context_);
}

engine::Expected<void> HeadlessContext::makeCurrent() {
  EGLSurface surface = surface_ ? surface_ : EGL_NO_SURFACE;
  if (!eglMakeCurrent(display_, surface, surface, context_)) {
    return failure("the context cannot be made current");
  }
  return {};
}

void HeadlessContext::flush() {
  glFlush();
}

void HeadlessContext::finish() {
  glFinish();
}

OffscreenFramebuffer::OffscreenFramebuffer(int width, int height) : width_(width), height_(height) {
  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
}

// Leaves framebuffer 0 bound, whichever was bound before.
OffscreenFramebuffer::~OffscreenFramebuffer() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteRenderbuffers(1, &colour_);
}

void OffscreenFramebuffer::bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

}  // namespace render
