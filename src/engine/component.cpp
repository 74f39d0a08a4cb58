/*
 * Forwards a component's requests to the runtime, passing the component along so that routines and
 * delayed calls have an owner. The object, runtime and type pointers start null and must be set
 * before these calls, so a component's constructor cannot use them.
 */
#include "engine/component.h"

#include "engine/component_type.h"
#include "engine/object.h"
#include "engine/runtime.h"

namespace engine {

void Component::update() {}

DebugLog& Component::log() const {
  return runtime_->log();
}

void Component::reportError(std::string_view what) const {
  runtime_->log().write(object_->path() + ": " + type_->name() + ": " + std::string(what));
}

void Component::reportUnset(std::string_view field) const {
  reportError(std::string(field) + " is not set");
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the call, because updateLiveness receives only the component.
  enabled_ = enabled;
  runtime_->updateLiveness(*this);
}

bool Component::isActiveAndEnabled() const {
  return live_;
}

void Component::startRoutine(Routine routine) {
  runtime_->startRoutine(*this, std::move(routine));
}

void Component::invoke(std::string_view operation, float seconds) {
  runtime_->invoke(*this, operation, seconds);
}

}  // namespace engine
