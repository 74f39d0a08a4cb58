#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui.h"

namespace engine {

class Component;
class Runtime;

// A scene object: a name, a place in a tree, an own shown flag, optional UI elements and the
// components attached to it. Objects are owned by the runtime (roots) or by their parent; other
// code holds them through ObjectRef and friends, which read as unset once the object is destroyed.
class Object : public std::enable_shared_from_this<Object> {
 public:
  Object(Runtime& runtime, std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  Runtime& runtime() const { return *runtime_; }
  Object* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  // The child at `index`, or nullptr when there is none.
  Object* child(std::size_t index) const;
  // The descendant at a "/"-separated path of names below this object, or nullptr.
  Object* find(std::string_view path) const;
  // Names from the root down, joined by "/".
  std::string path() const;

  // The own flag; an object is visible only when it and all its parents are shown.
  bool isShown() const { return active_; }
  bool isVisible() const;
  // Shows or hides the object. Components below it are enabled or disabled at once when their
  // visibility changes.
  void setShown(bool active);

  // True once destruction has been requested; the object goes at the end of the frame.
  bool destroyed() const { return destroyRequested_; }
  // True for a root kept across scene loads (see Runtime::keepAcrossLoads).
  bool keptAcrossLoads() const { return persistent_; }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* component() const {
    for (const auto& c : components_) {
      if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
    }
    return nullptr;
  }
  // The first component whose registered type name is `typeName`, or nullptr.
  Component* component(std::string_view typeName) const;

  std::optional<Camera> camera;
  std::optional<Image> image;
  std::optional<Text> text;
  std::optional<Button> button;
  std::optional<RectLayout> rect;

 private:
  friend class Runtime;
  friend class SceneBuilder;

  Runtime* runtime_;
  std::string name_;
  Object* parent_ = nullptr;
  std::vector<std::shared_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_ = true;
  bool destroyRequested_ = false;
  bool persistent_ = false;
};

// The member of Object that holds each UI element: the one tie between an element type and where
// objects keep it, used by UiRef and by the elements' descriptions.
template <class E>
constexpr std::optional<E> Object::*elementSlot();
template <>
constexpr std::optional<Camera> Object::*elementSlot<Camera>() {
  return &Object::camera;
}
template <>
constexpr std::optional<Image> Object::*elementSlot<Image>() {
  return &Object::image;
}
template <>
constexpr std::optional<Text> Object::*elementSlot<Text>() {
  return &Object::text;
}
template <>
constexpr std::optional<Button> Object::*elementSlot<Button>() {
  return &Object::button;
}
template <>
constexpr std::optional<RectLayout> Object::*elementSlot<RectLayout>() {
  return &Object::rect;
}

// The object's element of type E, or nullptr when it carries none.
template <class E>
E* elementOf(Object& o) {
  std::optional<E>& slot = o.*elementSlot<E>();
  return slot ? &*slot : nullptr;
}

}  // namespace engine
