/*
 * Draws into a framebuffer of a headless context in place of a window. A bind needs both an
 * attach, which sets the flag, and a resize, which makes the framebuffer; until then it answers no
 * target. Detach only clears the flag, so the framebuffer and its picture stay.
 */
#include "phone/offscreen_surface.h"

#include <utility>

namespace phone {

engine::Expected<std::unique_ptr<OffscreenSurface>> OffscreenSurface::create() {
  std::unique_ptr<OffscreenSurface> made(new OffscreenSurface());
  made->context_ = TRY(render::HeadlessContext::create());
  return made;
}

OffscreenSurface::~OffscreenSurface() {
  // The framebuffer goes with its context current.
  if (framebuffer_ && context_->makeCurrent()) framebuffer_.reset();
}

engine::Expected<void> OffscreenSurface::attach(JNIEnv*, jobject) {
  TRY(context_->makeCurrent());
  attached_ = true;
  return {};
}

void OffscreenSurface::resize(int width, int height) {
  // An unchanged size keeps the framebuffer and what was drawn in it.
  if (framebuffer_ && framebuffer_->width() == width && framebuffer_->height() == height) return;
  if (!context_->makeCurrent()) return;
  framebuffer_.reset();
  framebuffer_ = std::make_unique<render::OffscreenFramebuffer>(width, height);
}

std::optional<render::Target> OffscreenSurface::bind(bool& contextIsNew) {
  contextIsNew = false;
  if (!attached_ || !framebuffer_ || !context_->makeCurrent()) return std::nullopt;
  framebuffer_->bind();
  // True only at the first successful bind, as the context is made once, in create.
  contextIsNew = std::exchange(fresh_, false);
  return render::Target{framebuffer_->width(), framebuffer_->height(), true};
}

bool OffscreenSurface::present() {
  render::HeadlessContext::flush();
  return true;
}

}  // namespace phone
