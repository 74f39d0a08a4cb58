#pragma once

#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/check.h"
#include "engine/color.h"
#include "engine/component.h"
#include "engine/expected.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace engine {

// The shapes of value a described field holds, as scene files write them.
enum class FieldKind {
  Text,
  Integer,
  Float,
  Bool,
  Choice,  // one of a fixed list of names
  Color,
  Point,
  SceneName,
  Picture,
  TextList,
  PictureList,
  Reference,      // an object, or one that carries the type the field refers to
  ReferenceList,  // a list of those
  Listeners,      // a button's operations to call
};

// A field value on its way from scene data to the field, references resolved to objects.
using FieldValue =
    std::variant<std::string, long long, double, bool, Color, Vec2, std::vector<std::string>,
                 Object*, std::vector<Object*>, std::vector<ButtonBinding>>;

struct FieldDescription {
  std::string name;
  FieldKind kind = FieldKind::Text;
  // Whether the app needs the field set. An unset one is reported ahead of time by the content
  // check (unsetRequiredFields) and at run time by the step that needs it.
  bool required = false;
  // Integer: the least value a scene may give.
  long long minimum = std::numeric_limits<int>::min();
  // Choice: the names a scene may give.
  std::vector<std::string> choices;
  // Reference and ReferenceList: the element or component type that the object referred to must
  // carry; none for a reference to any object.
  std::optional<std::type_index> refersTo;

 private:
  friend class ComponentType;
  template <class T>
  friend class TypeBuilder;

  // Both take the described instance, reached through its ComponentType.
  std::function<Expected<void>(void* instance, const FieldValue& value)> set_;
  std::function<Object*(const void* instance)> target_;  // Reference only
  std::function<FieldValue(const void* instance)> get_;
};

enum class ArgumentKind { None, Integer, Text };

// "no argument", "an integer argument" or "a text argument".
std::string_view argumentKindName(ArgumentKind kind);

struct OperationDescription {
  std::string name;
  ArgumentKind argument = ArgumentKind::None;

  // Whether `value` is the kind of argument the operation takes.
  bool accepts(const OperationArgument& value) const;
  // Calls the operation. Callers report an argument it does not accept (see accepts) in their
  // own words; calling with one anyway is a programmer's mistake and stops the process.
  void call(Component& component, const OperationArgument& value) const {
    ENGINE_CHECK(accepts(value), "operation called with an argument of the wrong kind");
    call_(component, value);
  }

 private:
  template <class T>
  friend class TypeBuilder;
  std::function<void(Component&, const OperationArgument&)> call_;
};

// One described type: a component type, or one of the UI elements an object carries (camera,
// image, text, button, rect). Scene files, their checks, buttons, delayed calls and `inspect` all
// read this one description.
class ComponentType {
 public:
  const std::string& name() const { return name_; }
  // The C++ type described; references name the type they need by it.
  std::type_index identity() const { return identity_; }
  // A UI element: an object carries at most one, and scene files write it as a key of the object.
  bool isElement() const { return element_ != nullptr; }
  // Components: whether the type has an update() of its own. The frame's update step visits only
  // the components of such types; the others' update() does nothing.
  bool updates() const { return updates_; }

  const FieldDescription* field(std::string_view name) const;
  const OperationDescription* operation(std::string_view name) const;
  const std::vector<FieldDescription>& fields() const { return fields_; }
  const std::vector<OperationDescription>& operations() const { return operations_; }

  // Components: a new one with its fields at their defaults.
  std::unique_ptr<Component> create() const;
  // Elements: gives the object an element of this type, with its fields at their defaults.
  void addTo(Object& object) const;

  // Sets one of this type's fields on a component of this type, or on the object's element of
  // this type.
  Expected<void> set(Component& component, const FieldDescription& field,
                     const FieldValue& value) const;
  Expected<void> set(Object& object, const FieldDescription& field, const FieldValue& value) const;
  // The object that a Reference field of the component refers to now; nullptr when unset.
  Object* target(const Component& component, const FieldDescription& field) const;
  // The value a field of the component holds now, references as the objects they refer to
  // (nullptr when unset).
  FieldValue value(const Component& component, const FieldDescription& field) const;

 private:
  template <class T>
  friend class TypeBuilder;
  friend class ComponentRegistry;

  ComponentType(std::string name, std::type_index identity)
      : name_(std::move(name)), identity_(identity) {}

  std::string name_;
  std::type_index identity_;
  // Exactly one of the two pairs is set: components are made by the factory and reached as
  // themselves; elements live in their object.
  std::function<std::unique_ptr<Component>()> factory_;
  void* (*component_)(Component&) = nullptr;
  void* (*element_)(Object&) = nullptr;
  void (*addElement_)(Object&) = nullptr;
  bool updates_ = false;
  std::vector<FieldDescription> fields_;
  std::vector<OperationDescription> operations_;
};

namespace detail {

// Whether component type T has an update() other than the empty one of Component. A class
// derived from T may name T's protected members, and the member pointer's class is the one that
// declares the update() that T has. A type that cannot be looked into (a final one, or one whose
// update() is private) counts as updating.
template <class T>
struct UpdateProbe : T {
  static constexpr bool own() {
    if constexpr (requires { &UpdateProbe::update; }) {
      return !std::is_same_v<decltype(&UpdateProbe::update), void (Component::*)()>;
    } else {
      return true;
    }
  }
};
template <class T>
constexpr bool hasOwnUpdate() {
  if constexpr (std::is_final_v<T>) {
    return true;
  } else {
    return UpdateProbe<T>::own();
  }
}

// A field's value in the form scene data gives it, for reading it back.
inline FieldValue fieldValueOf(const std::string& v) {
  return v;
}
inline FieldValue fieldValueOf(int v) {
  return static_cast<long long>(v);
}
inline FieldValue fieldValueOf(float v) {
  return static_cast<double>(v);
}
inline FieldValue fieldValueOf(bool v) {
  return v;
}
inline FieldValue fieldValueOf(const Color& v) {
  return v;
}
inline FieldValue fieldValueOf(const Vec2& v) {
  return v;
}
inline FieldValue fieldValueOf(const SceneName& v) {
  return v.name;
}
inline FieldValue fieldValueOf(const Picture& v) {
  return v.name;
}
inline FieldValue fieldValueOf(const std::vector<std::string>& v) {
  return v;
}
inline FieldValue fieldValueOf(const std::vector<Picture>& v) {
  std::vector<std::string> names;
  for (const auto& p : v)
    names.push_back(p.name);
  return names;
}
inline FieldValue fieldValueOf(const std::vector<ButtonBinding>& v) {
  return v;
}
inline FieldValue fieldValueOf(const ObjectRef& v) {
  return v.get();
}
inline FieldValue fieldValueOf(const std::vector<ObjectRef>& v) {
  std::vector<Object*> objects;
  for (const auto& r : v)
    objects.push_back(r.get());
  return objects;
}
template <class E>
FieldValue fieldValueOf(const UiRef<E>& v) {
  return v.object();
}
template <class E>
FieldValue fieldValueOf(const std::vector<UiRef<E>>& v) {
  std::vector<Object*> objects;
  for (const auto& r : v)
    objects.push_back(r.object());
  return objects;
}
template <class U>
FieldValue fieldValueOf(const ComponentRef<U>& v) {
  U* target = v.get();
  return target ? &target->object() : nullptr;
}

}  // namespace detail

// Describes type T once, in T::describe(TypeBuilder<T>&): each field by its name and member
// (`required` for one the app needs set), and each operation by its name and member function.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  TypeBuilder& field(std::string name, std::string T::*m) {
    return add(std::move(name), FieldKind::Text, m, [m](T& c, const FieldValue& v) {
      c.*m = std::get<std::string>(v);
      return Expected<void>();
    });
  }
  TypeBuilder& field(std::string name, int T::*m) {
    return add(std::move(name), FieldKind::Integer, m, [m](T& c, const FieldValue& v) {
      c.*m = static_cast<int>(std::get<long long>(v));
      return Expected<void>();
    });
  }
  TypeBuilder& field(std::string name, float T::*m) {
    return add(std::move(name), FieldKind::Float, m, [m](T& c, const FieldValue& v) {
      c.*m = static_cast<float>(std::get<double>(v));
      return Expected<void>();
    });
  }
  TypeBuilder& field(std::string name, bool T::*m) {
    return add(std::move(name), FieldKind::Bool, m, [m](T& c, const FieldValue& v) {
      c.*m = std::get<bool>(v);
      return Expected<void>();
    });
  }
  TypeBuilder& field(std::string name, Color T::*m) {
    return add(std::move(name), FieldKind::Color, m, [m](T& c, const FieldValue& v) {
      c.*m = std::get<Color>(v);
      return Expected<void>();
    });
  }
  TypeBuilder& field(std::string name, Vec2 T::*m) {
    return add(std::move(name), FieldKind::Point, m, [m](T& c, const FieldValue& v) {
      c.*m = std::get<Vec2>(v);
      return Expected<void>();
    });
  }
  TypeBuilder& field(std::string name, SceneName T::*m) {
    return add(std::move(name), FieldKind::SceneName, m, [m](T& c, const FieldValue& v) {
      c.*m = SceneName{std::get<std::string>(v)};
      return Expected<void>();
    });
  }
  TypeBuilder& field(std::string name, Picture T::*m) {
    return add(std::move(name), FieldKind::Picture, m, [m](T& c, const FieldValue& v) {
      c.*m = Picture{std::get<std::string>(v)};
      return Expected<void>();
    });
  }
  TypeBuilder& field(std::string name, std::vector<std::string> T::*m) {
    return add(std::move(name), FieldKind::TextList, m, [m](T& c, const FieldValue& v) {
      c.*m = std::get<std::vector<std::string>>(v);
      return Expected<void>();
    });
  }
  TypeBuilder& field(std::string name, std::vector<Picture> T::*m) {
    return add(std::move(name), FieldKind::PictureList, m, [m](T& c, const FieldValue& v) {
      (c.*m).clear();
      for (const auto& s : std::get<std::vector<std::string>>(v))
        (c.*m).push_back(Picture{s});
      return Expected<void>();
    });
  }
  TypeBuilder& field(std::string name, std::vector<ButtonBinding> T::*m) {
    return add(std::move(name), FieldKind::Listeners, m, [m](T& c, const FieldValue& v) {
      c.*m = std::get<std::vector<ButtonBinding>>(v);
      return Expected<void>();
    });
  }
  // A field that holds one of the named values, e.g. {{"left", Align::Left}, ...}.
  template <class E>
  TypeBuilder& choice(std::string name, E T::*m,
                      std::initializer_list<std::pair<const char*, E>> values) {
    std::vector<std::pair<std::string, E>> named(values.begin(), values.end());
    add(std::move(name), FieldKind::Choice, m, [m, named](T& c, const FieldValue& v) {
      for (const auto& [text, value] : named) {
        if (text == std::get<std::string>(v)) {
          c.*m = value;
          return Expected<void>();
        }
      }
      return Expected<void>(Unexpected{Error{"no choice \"" + std::get<std::string>(v) + "\""}});
    });
    for (const auto& entry : named)
      type_.fields_.back().choices.push_back(entry.first);
    type_.fields_.back().get_ = [m, named](const void* instance) -> FieldValue {
      for (const auto& [text, value] : named) {
        if (static_cast<const T*>(instance)->*m == value) return text;
      }
      return std::string();
    };
    return *this;
  }

  TypeBuilder& field(std::string name, ObjectRef T::*m) {
    add(std::move(name), FieldKind::Reference, m, [m](T& c, const FieldValue& v) {
      c.*m = ObjectRef(std::get<Object*>(v));
      return Expected<void>();
    });
    return targetIs([m](const T& c) { return (c.*m).get(); });
  }
  TypeBuilder& field(std::string name, std::vector<ObjectRef> T::*m) {
    return add(std::move(name), FieldKind::ReferenceList, m, [m](T& c, const FieldValue& v) {
      (c.*m).clear();
      for (Object* o : std::get<std::vector<Object*>>(v))
        (c.*m).emplace_back(o);
      return Expected<void>();
    });
  }
  template <class E>
  TypeBuilder& field(std::string name, UiRef<E> T::*m) {
    add(std::move(name), FieldKind::Reference, m, [m](T& c, const FieldValue& v) -> Expected<void> {
      Object* o = std::get<Object*>(v);
      TRY(carries<E>(o));
      c.*m = UiRef<E>(o);
      return Expected<void>();
    });
    type_.fields_.back().refersTo = std::type_index(typeid(E));
    return targetIs([m](const T& c) { return (c.*m).object(); });
  }
  template <class E>
  TypeBuilder& field(std::string name, std::vector<UiRef<E>> T::*m) {
    add(std::move(name), FieldKind::ReferenceList, m,
        [m](T& c, const FieldValue& v) -> Expected<void> {
          std::vector<UiRef<E>> refs;
          for (Object* o : std::get<std::vector<Object*>>(v)) {
            TRY(carries<E>(o));
            refs.emplace_back(o);
          }
          c.*m = std::move(refs);
          return Expected<void>();
        });
    type_.fields_.back().refersTo = std::type_index(typeid(E));
    return *this;
  }
  template <class U>
  TypeBuilder& field(std::string name, ComponentRef<U> T::*m) {
    add(std::move(name), FieldKind::Reference, m, [m](T& c, const FieldValue& v) {
      Object* o = std::get<Object*>(v);
      U* target = nullptr;
      if (o) {
        for (const auto& candidate : o->components()) {
          if (candidate->type().identity() == typeid(U)) {
            target = static_cast<U*>(candidate.get());
            break;
          }
        }
        if (!target) return Expected<void>(Unexpected{Error{missing(*o)}});
      }
      c.*m = ComponentRef<U>(target);
      return Expected<void>();
    });
    type_.fields_.back().refersTo = std::type_index(typeid(U));
    return targetIs([m](const T& c) -> Object* {
      U* target = (c.*m).get();
      return target ? &target->object() : nullptr;
    });
  }

  // A field the app needs set, of any kind that can be left unset (a text, a name, a reference
  // or a list).
  template <class M>
  TypeBuilder& required(std::string name, M T::*m) {
    field(std::move(name), m);
    const FieldKind kind = type_.fields_.back().kind;
    ENGINE_CHECK(kind != FieldKind::Integer && kind != FieldKind::Float &&
                     kind != FieldKind::Bool && kind != FieldKind::Choice &&
                     kind != FieldKind::Color && kind != FieldKind::Point,
                 "a field that always holds a value cannot be required");
    type_.fields_.back().required = true;
    return *this;
  }
  // The integer field described last takes no value below `minimum`.
  TypeBuilder& atLeast(int minimum) {
    ENGINE_CHECK(!type_.fields_.empty() && type_.fields_.back().kind == FieldKind::Integer,
                 "atLeast() follows the integer field it is about");
    type_.fields_.back().minimum = minimum;
    return *this;
  }

  TypeBuilder& op(std::string name, void (T::*m)()) {
    return addOp(std::move(name), ArgumentKind::None,
                 [m](T& c, const OperationArgument&) { (c.*m)(); });
  }
  TypeBuilder& op(std::string name, void (T::*m)(int)) {
    return addOp(std::move(name), ArgumentKind::Integer,
                 [m](T& c, const OperationArgument& a) { (c.*m)(std::get<int>(a)); });
  }
  TypeBuilder& op(std::string name, void (T::*m)(std::string)) {
    return addOp(std::move(name), ArgumentKind::Text,
                 [m](T& c, const OperationArgument& a) { (c.*m)(std::get<std::string>(a)); });
  }

 private:
  static std::string missing(const Object& o) {
    return "object \"" + o.path() + "\" does not carry the type the field refers to";
  }
  template <class E>
  static Expected<void> carries(Object* o) {
    if (o && !elementOf<E>(*o)) return Unexpected{Error{missing(*o)}};
    return {};
  }

  template <class M, class F>
  TypeBuilder& add(std::string name, FieldKind kind, M T::*m, F setter) {
    FieldDescription field;
    field.name = std::move(name);
    field.kind = kind;
    field.set_ = [setter](void* instance, const FieldValue& v) {
      return setter(*static_cast<T*>(instance), v);
    };
    if constexpr (!std::is_enum_v<M>) {
      field.get_ = [m](const void* instance) {
        return detail::fieldValueOf(static_cast<const T*>(instance)->*m);
      };
    }
    type_.fields_.push_back(std::move(field));
    return *this;
  }
  template <class F>
  TypeBuilder& targetIs(F target) {
    type_.fields_.back().target_ = [target](const void* instance) {
      return target(*static_cast<const T*>(instance));
    };
    return *this;
  }
  template <class F>
  TypeBuilder& addOp(std::string name, ArgumentKind argument, F call) {
    OperationDescription op;
    op.name = std::move(name);
    op.argument = argument;
    op.call_ = [call](Component& c, const OperationArgument& a) { call(static_cast<T&>(c), a); };
    type_.operations_.push_back(std::move(op));
    return *this;
  }

  ComponentType& type_;
};

// The types known to a runtime, by name and by identity: the UI elements from the start, and the
// component types the app registers.
class ComponentRegistry {
 public:
  ComponentRegistry();
  ComponentRegistry(const ComponentRegistry&) = delete;
  ComponentRegistry& operator=(const ComponentRegistry&) = delete;

  // Registers component type T under `name`; T must be default-constructible and have a static
  // describe(). A name or a type registered twice is a programmer's mistake and stops the
  // process.
  template <class T>
  void add(std::string name) {
    std::unique_ptr<ComponentType> type(new ComponentType(std::move(name), typeid(T)));
    type->factory_ = [] { return std::unique_ptr<Component>(new T()); };
    type->component_ = [](Component& c) -> void* { return static_cast<T*>(&c); };
    type->updates_ = detail::hasOwnUpdate<T>();
    TypeBuilder<T> builder(*type);
    T::describe(builder);
    insert(std::move(type));
  }

  // The element or component type of that name, or nullptr.
  const ComponentType* find(std::string_view name) const;
  // The element or component type that describes the C++ type `identity`, or nullptr.
  const ComponentType* find(std::type_index identity) const;
  // The names of the component types (not the elements), in order.
  std::vector<std::string> componentNames() const;

 private:
  template <class E>
  void addElement(std::string name) {
    std::unique_ptr<ComponentType> type(new ComponentType(std::move(name), typeid(E)));
    type->element_ = [](Object& o) -> void* { return elementOf<E>(o); };
    type->addElement_ = [](Object& o) { (o.*elementSlot<E>()).emplace(); };
    TypeBuilder<E> builder(*type);
    E::describe(builder);
    insert(std::move(type));
  }
  void insert(std::unique_ptr<ComponentType> type);

  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
  // Hashed, not ordered: GCC's std::type_index::operator< on 32-bit ARM (EABI) does not order a
  // type of an anonymous namespace against a named one (neither is less), so an ordered map
  // took such a type for one registered before it. Its hash and equality hold everywhere.
  std::unordered_map<std::type_index, const ComponentType*> byIdentity_;
};

}  // namespace engine
