#pragma once

#include <memory>

#include "engine/expected.h"

namespace render {

// An OpenGL ES 3 context through EGL with no display server and no window: Mesa's surfaceless
// platform when EGL has it (no surface at all), else the default display with a 1 x 1 pbuffer.
// What it draws goes into an OffscreenFramebuffer. Current on the thread that made it; make it
// current again before drawing on another. EGL gives every such context of a process the same
// display, so the display is left initialised when a context goes: the next one takes it up.
class HeadlessContext {
 public:
  // The reason when EGL has no display, no OpenGL ES 3 config or no context to give.
  static engine::Expected<std::unique_ptr<HeadlessContext>> create();
  ~HeadlessContext();
  HeadlessContext(const HeadlessContext&) = delete;
  HeadlessContext& operator=(const HeadlessContext&) = delete;

  engine::Expected<void> makeCurrent();
  // Sends what was drawn on its way, as a swap does, without waiting for it.
  static void flush();
  // Waits until what was drawn is done, e.g. before a time is read.
  static void finish();

 private:
  HeadlessContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  void* surface_ = nullptr;  // the pbuffer, when the platform needs one
};

// Keeps the thread's current EGL context while it lives and makes it current again at its end, so
// that drawing offscreen in between (a screenshot taken from the preview window) leaves the
// window's context as it found it.
class KeepCurrentContext {
 public:
  KeepCurrentContext();
  ~KeepCurrentContext();
  KeepCurrentContext(const KeepCurrentContext&) = delete;
  KeepCurrentContext& operator=(const KeepCurrentContext&) = delete;

 private:
  void* display_;
  void* context_;
  void* draw_;
  void* read_;
};

// A framebuffer of its own size in the current context, which a frame is drawn into and read back
// from. Made and deleted with its context current.
class OffscreenFramebuffer {
 public:
  OffscreenFramebuffer(int width, int height);
  ~OffscreenFramebuffer();
  OffscreenFramebuffer(const OffscreenFramebuffer&) = delete;
  OffscreenFramebuffer& operator=(const OffscreenFramebuffer&) = delete;

  void bind() const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_;
  int height_;
  unsigned framebuffer_ = 0;
  unsigned colour_ = 0;
};

}  // namespace render
