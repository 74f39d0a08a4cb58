#include "engine/object.h"

#include "engine/component.h"
#include "engine/runtime.h"

namespace engine {

Object::Object(Runtime& runtime, std::string name) : runtime_(&runtime), name_(std::move(name)) {}

Object::~Object() = default;

Object* Object::child(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

Object* Object::find(std::string_view path) const {
  const Object* at = this;
  while (!path.empty() && at) {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    const Object* next = nullptr;
    for (const auto& c : at->children_) {
      if (c->name_ == head && !c->destroyRequested_) {
        next = c.get();
        break;
      }
    }
    at = next;
  }
  return const_cast<Object*>(at);
}

std::string Object::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool Object::isVisible() const {
  for (const Object* o = this; o; o = o->parent_) {
    if (!o->active_) return false;
  }
  return true;
}

void Object::setShown(bool active) {
  if (active_ == active) return;
  active_ = active;
  runtime_->updateSubtreeLiveness(*this);
}

Component* Object::component(std::string_view typeName) const {
  for (const auto& c : components_) {
    if (c->type().name() == typeName) return c.get();
  }
  return nullptr;
}

}  // namespace engine
