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
#include "engine/field_traits.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace engine {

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

}  // namespace detail

// Describes type T once, in T::describe(TypeBuilder<T>&): each field by its name and member
// (`required` for one the app needs set), and each operation by its name and member function.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  // A field of a member type that FieldTraits describes (a member of T or of a base of T).
  template <class C, class M>
  TypeBuilder& field(std::string name, M C::*m) {
    static_assert(std::is_base_of_v<C, T>, "a field is a member of the type or of a base of it");
    static_assert(!std::is_enum_v<M>, "an enum field is described with choice()");
    static_assert(std::is_enum_v<M> || DescribedField<M>,
                  "no FieldTraits for this member's type: scene data cannot set it");
    if constexpr (std::is_base_of_v<C, T> && DescribedField<M>) addField(std::move(name), m);
    return *this;
  }
  // A field that holds one of the named values, e.g. {{"left", Align::Left}, ...}.
  template <class E>
  TypeBuilder& choice(std::string name, E T::*m,
                      std::initializer_list<std::pair<const char*, E>> values) {
    std::vector<std::pair<std::string, E>> named(values.begin(), values.end());
    FieldDescription& field = addField(std::move(name), FieldKind::Choice);
    for (const auto& entry : named)
      field.choices.push_back(entry.first);
    field.set_ = [m, named](void* instance, const FieldValue& v) -> Expected<void> {
      for (const auto& [text, value] : named) {
        if (text == std::get<std::string>(v)) {
          static_cast<T*>(instance)->*m = value;
          return {};
        }
      }
      return Unexpected{Error{"no choice \"" + std::get<std::string>(v) + "\""}};
    };
    field.get_ = [m, named](const void* instance) -> FieldValue {
      for (const auto& [text, value] : named) {
        if (static_cast<const T*>(instance)->*m == value) return text;
      }
      return std::string();
    };
    return *this;
  }

  // A field the app needs set, of a kind that can be left unset (a text, a name, a reference or a
  // list).
  template <class C, class M>
  TypeBuilder& required(std::string name, M C::*m) {
    field(std::move(name), m);
    if constexpr (DescribedField<M>) {
      static_assert(canBeUnset(FieldTraits<M>::kind),
                    "a field that always holds a value cannot be required");
    }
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
  FieldDescription& addField(std::string name, FieldKind kind) {
    FieldDescription& field = type_.fields_.emplace_back();
    field.name = std::move(name);
    field.kind = kind;
    return field;
  }
  template <class C, class M>
  void addField(std::string name, M C::*m) {
    using Traits = FieldTraits<M>;
    FieldDescription& field = addField(std::move(name), Traits::kind);
    field.set_ = [m](void* instance, const FieldValue& v) {
      return Traits::set(static_cast<T*>(instance)->*m, v);
    };
    field.get_ = [m](const void* instance) {
      return Traits::get(static_cast<const T*>(instance)->*m);
    };
    if constexpr (requires(const M& held) { Traits::target(held); }) {
      field.target_ = [m](const void* instance) {
        return Traits::target(static_cast<const T*>(instance)->*m);
      };
    }
    if constexpr (requires { typename Traits::RefersTo; }) {
      field.refersTo = std::type_index(typeid(typename Traits::RefersTo));
    }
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
  // The names of the element types, in order.
  std::vector<std::string> elementNames() const;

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
