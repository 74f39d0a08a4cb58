/*
 * Turns the calling thread's latest EGL error into text: a known code gives its constant's name,
 * another code its decimal number.
 */
#pragma once

#include <EGL/egl.h>

#include <string>

namespace render {

// The name of EGL's last error, for messages.
inline std::string eglErrorText() {
  // Reading the error also resets it to EGL_SUCCESS, so a second call straight after reports
  // 12288, not the failure.
  const EGLint error = eglGetError();
  switch (error) {
    case EGL_NOT_INITIALIZED:
      return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ALLOC:
      return "EGL_BAD_ALLOC";
    case EGL_BAD_CONFIG:
      return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT:
      return "EGL_BAD_CONTEXT";
    case EGL_BAD_DISPLAY:
      return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH:
      return "EGL_BAD_MATCH";
    case EGL_BAD_NATIVE_WINDOW:
      return "EGL_BAD_NATIVE_WINDOW";
    case EGL_BAD_SURFACE:
      return "EGL_BAD_SURFACE";
    case EGL_CONTEXT_LOST:
      return "EGL_CONTEXT_LOST";
    default:
      return "EGL error " + std::to_string(error);
  }
}

}  // namespace render
