/*
 * Guards the backend with two pieces of state: the backend exists only between contextReady() and
 * a loss or closing, and shown_ says whether last_ and lastTarget_ describe what is on the target.
 * Each context change clears shown_, so the next drawIfChanged() draws even an equal list.
 */
#include "render/renderer.h"

namespace render {

Renderer::~Renderer() = default;

void Renderer::contextReady() {
  backend_ = std::make_unique<GlesBackend>();
  shown_ = false;
}

void Renderer::contextLost() {
  // The backend is told to abandon before it is destroyed, since its context is already gone here;
  // contextClosing() destroys it directly.
  if (backend_) backend_->abandon();
  backend_.reset();
  shown_ = false;
}

void Renderer::contextClosing() {
  backend_.reset();
  shown_ = false;
}

bool Renderer::drawIfChanged(const DrawList& list, const Target& target) {
  // A new size forces a draw even for an equal list.
  if (shown_ && target.width == lastTarget_.width && target.height == lastTarget_.height &&
      list == last_) {
    return false;
  }
  draw(list, target);
  // Copied into storage kept from frame to frame: a steady screen allocates nothing.
  last_.copyFinished(list);
  lastTarget_ = target;
  shown_ = true;
  return true;
}

void Renderer::draw(const DrawList& list, const Target& target) {
  if (!backend_) return;
  backend_->draw(list, resources_.atlas(), resources_.pictures(), target);
  ++framesDrawn_;
}

void Renderer::readPixels(const Target& target, std::vector<std::uint8_t>& rgba) const {
  if (backend_) backend_->readPixels(target, rgba);
}

}  // namespace render
