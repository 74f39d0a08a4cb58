#pragma once

#include <memory>

#include "engine/object.h"

namespace engine {

// A reference to a scene object. It reads as unset when never set and once the object has been
// destroyed, so it never dangles.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(Object* object) {  // NOLINT(google-explicit-constructor): set from scene data
    if (object) object_ = object->weak_from_this();
  }

  Object* get() const {
    auto locked = object_.lock();
    return locked && !locked->destroyed() ? locked.get() : nullptr;
  }
  explicit operator bool() const { return get() != nullptr; }
  Object* operator->() const { return get(); }
  Object& operator*() const { return *get(); }

 private:
  std::weak_ptr<Object> object_;
};

// A reference to a component of type T on a scene object; unset as its object goes.
template <class T>
class ComponentRef {
 public:
  ComponentRef() = default;
  ComponentRef(T* component) {  // NOLINT(google-explicit-constructor)
    if (component) {
      object_ = &component->object();
      component_ = component;
    }
  }

  T* get() const { return object_.get() ? component_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  bool operator==(const ComponentRef& other) const { return get() == other.get(); }

 private:
  ObjectRef object_;
  T* component_ = nullptr;
};

// A reference to a UI element (camera, image, text label, button or rectangle) of an object.
template <class E>
class UiRef {
 public:
  UiRef() = default;
  UiRef(Object* object) : object_(object) {}  // NOLINT(google-explicit-constructor)

  E* get() const {
    Object* o = object_.get();
    return o ? elementOf<E>(*o) : nullptr;
  }
  explicit operator bool() const { return get() != nullptr; }
  E* operator->() const { return get(); }
  E& operator*() const { return *get(); }
  Object* object() const { return object_.get(); }

 private:
  ObjectRef object_;
};

using CameraRef = UiRef<Camera>;
using ImageRef = UiRef<Image>;
using TextRef = UiRef<Text>;
using ButtonRef = UiRef<Button>;
using RectRef = UiRef<RectLayout>;

}  // namespace engine
