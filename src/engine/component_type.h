#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace engine {

// The kinds of editor fields a scene file can fill.
enum class FieldKind {
  Text,
  Integer,
  Float,
  Bool,
  SceneName,
  TextList,
  Picture,
  PictureList,
  ObjectRef,
  ComponentRef,
  CameraRef,
  ImageRef,
  TextRef,
  ButtonRef,
  RectRef,
  ObjectRefList,
  ImageRefList,
};

std::string_view fieldKindName(FieldKind kind);

// A field value as read from scene data, references already resolved to objects.
using FieldValue = std::variant<std::string, long long, double, bool, std::vector<std::string>,
                                Object*, std::vector<Object*>>;

struct FieldDescription {
  std::string name;
  FieldKind kind;
  // Sets the field; answers an error text, empty on success.
  std::function<std::string(Component&, const FieldValue&)> set;
  // For component references: whether a component of the given type can be referred to.
  std::function<bool(const ComponentType&)> accepts;
  // For single references: the object the field refers to now, nullptr when unset.
  std::function<Object*(const Component&)> target;
};

enum class ArgumentKind { None, Integer, Text };

struct OperationDescription {
  std::string name;
  ArgumentKind argument;
  std::function<void(Component&, const OperationArgument&)> call;
};

// One component type: its name, how to make one, its editor fields and its operations callable
// by name. Scene files, buttons and delayed calls all go through this one description.
class ComponentType {
 public:
  const std::string& name() const { return name_; }
  const FieldDescription* field(std::string_view name) const;
  const OperationDescription* operation(std::string_view name) const;
  const std::vector<FieldDescription>& fields() const { return fields_; }
  const std::vector<OperationDescription>& operations() const { return operations_; }
  std::unique_ptr<Component> create() const { return factory_(); }

 private:
  template <class T>
  friend class TypeBuilder;
  friend class ComponentRegistry;

  std::string name_;
  std::function<std::unique_ptr<Component>()> factory_;
  std::vector<FieldDescription> fields_;
  std::vector<OperationDescription> operations_;
};

namespace detail {

template <class E>
constexpr FieldKind uiKind();
template <>
constexpr FieldKind uiKind<Camera>() {
  return FieldKind::CameraRef;
}
template <>
constexpr FieldKind uiKind<Image>() {
  return FieldKind::ImageRef;
}
template <>
constexpr FieldKind uiKind<Text>() {
  return FieldKind::TextRef;
}
template <>
constexpr FieldKind uiKind<Button>() {
  return FieldKind::ButtonRef;
}
template <>
constexpr FieldKind uiKind<RectLayout>() {
  return FieldKind::RectRef;
}

template <class E>
constexpr std::string_view uiName();
template <>
constexpr std::string_view uiName<Camera>() {
  return "camera";
}
template <>
constexpr std::string_view uiName<Image>() {
  return "image";
}
template <>
constexpr std::string_view uiName<Text>() {
  return "text";
}
template <>
constexpr std::string_view uiName<Button>() {
  return "button";
}
template <>
constexpr std::string_view uiName<RectLayout>() {
  return "rect";
}

template <class E>
std::string checkElement(Object* o) {
  if (o && !elementOf<E>(*o))
    return "object \"" + o->path() + "\" has no " + std::string(uiName<E>());
  return {};
}

}  // namespace detail

// Describes component type T once, in T::describe(TypeBuilder<T>&).
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  TypeBuilder& field(std::string name, std::string T::*m) {
    return add(std::move(name), FieldKind::Text, [m](T& c, const FieldValue& v) {
      c.*m = std::get<std::string>(v);
      return std::string();
    });
  }
  TypeBuilder& scene(std::string name, std::string T::*m) {
    return add(std::move(name), FieldKind::SceneName, [m](T& c, const FieldValue& v) {
      c.*m = std::get<std::string>(v);
      return std::string();
    });
  }
  TypeBuilder& field(std::string name, int T::*m) {
    return add(std::move(name), FieldKind::Integer, [m](T& c, const FieldValue& v) {
      c.*m = static_cast<int>(std::get<long long>(v));
      return std::string();
    });
  }
  TypeBuilder& field(std::string name, float T::*m) {
    return add(std::move(name), FieldKind::Float, [m](T& c, const FieldValue& v) {
      c.*m = static_cast<float>(std::get<double>(v));
      return std::string();
    });
  }
  TypeBuilder& field(std::string name, bool T::*m) {
    return add(std::move(name), FieldKind::Bool, [m](T& c, const FieldValue& v) {
      c.*m = std::get<bool>(v);
      return std::string();
    });
  }
  TypeBuilder& field(std::string name, std::vector<std::string> T::*m) {
    return add(std::move(name), FieldKind::TextList, [m](T& c, const FieldValue& v) {
      c.*m = std::get<std::vector<std::string>>(v);
      return std::string();
    });
  }
  TypeBuilder& field(std::string name, Picture T::*m) {
    return add(std::move(name), FieldKind::Picture, [m](T& c, const FieldValue& v) {
      c.*m = Picture{std::get<std::string>(v)};
      return std::string();
    });
  }
  TypeBuilder& field(std::string name, std::vector<Picture> T::*m) {
    return add(std::move(name), FieldKind::PictureList, [m](T& c, const FieldValue& v) {
      (c.*m).clear();
      for (const auto& s : std::get<std::vector<std::string>>(v))
        (c.*m).push_back(Picture{s});
      return std::string();
    });
  }
  TypeBuilder& field(std::string name, ObjectRef T::*m) {
    add(std::move(name), FieldKind::ObjectRef, [m](T& c, const FieldValue& v) {
      c.*m = ObjectRef(std::get<Object*>(v));
      return std::string();
    });
    type_.fields_.back().target = [m](const Component& c) {
      return (static_cast<const T&>(c).*m).get();
    };
    return *this;
  }
  TypeBuilder& field(std::string name, std::vector<ObjectRef> T::*m) {
    return add(std::move(name), FieldKind::ObjectRefList, [m](T& c, const FieldValue& v) {
      (c.*m).clear();
      for (Object* o : std::get<std::vector<Object*>>(v))
        (c.*m).emplace_back(o);
      return std::string();
    });
  }
  template <class E>
  TypeBuilder& field(std::string name, UiRef<E> T::*m) {
    add(std::move(name), detail::uiKind<E>(), [m](T& c, const FieldValue& v) {
      Object* o = std::get<Object*>(v);
      if (auto error = detail::checkElement<E>(o); !error.empty()) return error;
      c.*m = UiRef<E>(o);
      return std::string();
    });
    type_.fields_.back().target = [m](const Component& c) {
      return (static_cast<const T&>(c).*m).object();
    };
    return *this;
  }
  TypeBuilder& field(std::string name, std::vector<ImageRef> T::*m) {
    return add(std::move(name), FieldKind::ImageRefList, [m](T& c, const FieldValue& v) {
      (c.*m).clear();
      for (Object* o : std::get<std::vector<Object*>>(v)) {
        if (auto error = detail::checkElement<Image>(o); !error.empty()) return error;
        (c.*m).emplace_back(o);
      }
      return std::string();
    });
  }
  template <class U>
  TypeBuilder& field(std::string name, ComponentRef<U> T::*m) {
    add(std::move(name), FieldKind::ComponentRef, [m](T& c, const FieldValue& v) {
      Object* o = std::get<Object*>(v);
      U* target = o ? o->template component<U>() : nullptr;
      if (o && !target) return "object \"" + o->path() + "\" has no component of the field's type";
      c.*m = ComponentRef<U>(target);
      return std::string();
    });
    type_.fields_.back().accepts = [](const ComponentType& t) {
      auto probe = t.create();
      return dynamic_cast<U*>(probe.get()) != nullptr;
    };
    type_.fields_.back().target = [m](const Component& c) -> Object* {
      U* target = (static_cast<const T&>(c).*m).get();
      return target ? &target->object() : nullptr;
    };
    return *this;
  }

  TypeBuilder& op(std::string name, void (T::*m)()) {
    type_.operations_.push_back(
        {std::move(name), ArgumentKind::None,
         [m](Component& c, const OperationArgument&) { (static_cast<T&>(c).*m)(); }});
    return *this;
  }
  TypeBuilder& op(std::string name, void (T::*m)(int)) {
    type_.operations_.push_back(
        {std::move(name), ArgumentKind::Integer, [m](Component& c, const OperationArgument& a) {
           (static_cast<T&>(c).*m)(std::holds_alternative<int>(a) ? std::get<int>(a) : 0);
         }});
    return *this;
  }
  TypeBuilder& op(std::string name, void (T::*m)(std::string)) {
    type_.operations_.push_back(
        {std::move(name), ArgumentKind::Text, [m](Component& c, const OperationArgument& a) {
           (static_cast<T&>(c).*m)(std::holds_alternative<std::string>(a) ? std::get<std::string>(a)
                                                                          : std::string());
         }});
    return *this;
  }

 private:
  template <class F>
  TypeBuilder& add(std::string name, FieldKind kind, F setter) {
    type_.fields_.push_back(
        {std::move(name),
         kind,
         [setter](Component& c, const FieldValue& v) { return setter(static_cast<T&>(c), v); },
         {},
         {}});
    return *this;
  }

  ComponentType& type_;
};

// The component types known to a runtime, by name.
class ComponentRegistry {
 public:
  // Registers T under `name`; T must be default-constructible and have a static describe().
  template <class T>
  void add(std::string name) {
    auto type = std::make_unique<ComponentType>();
    type->name_ = name;
    type->factory_ = [] { return std::unique_ptr<Component>(new T()); };
    TypeBuilder<T> builder(*type);
    T::describe(builder);
    types_[std::move(name)] = std::move(type);
  }
  const ComponentType* find(std::string_view name) const;

 private:
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> types_;
};

}  // namespace engine
