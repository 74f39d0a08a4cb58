#pragma once

#include <concepts>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/color.h"
#include "engine/expected.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace engine {

class Component;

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

// Whether a field of that kind can be left unset (and so be required): a text, a name, a
// reference or a list. The others always hold a value.
constexpr bool canBeUnset(FieldKind kind) {
  return kind != FieldKind::Integer && kind != FieldKind::Float && kind != FieldKind::Bool &&
         kind != FieldKind::Choice && kind != FieldKind::Color && kind != FieldKind::Point;
}

// A field value on its way from scene data to the field, references resolved to objects.
using FieldValue = std::variant<std::string, long long, double, bool, Color, Vec2, TextList,
                                Object*, std::vector<Object*>, std::vector<ButtonBinding>>;

// How a member of type M is described: its kind, how a scene value is set into it (`set`, which
// may refuse the value) and read back (`get`). A reference also names the object it refers to now
// (`target`), and one that needs a type on its object names that type (`RefersTo`). A member type
// without traits cannot be a described field; an enum is described with TypeBuilder::choice.
template <class M>
struct FieldTraits;

template <class M>
concept DescribedField = requires(M& field, const M& held, const FieldValue& value) {
  { FieldTraits<M>::kind } -> std::convertible_to<FieldKind>;
  { FieldTraits<M>::set(field, value) } -> std::same_as<Expected<void>>;
  { FieldTraits<M>::get(held) } -> std::same_as<FieldValue>;
};

namespace detail {

std::string missingType(const Object& o);
// The first component of `o` whose registered type is `identity`, or nullptr.
Component* componentOfType(const Object& o, std::type_index identity);

template <class E>
Expected<void> carries(Object* o) {
  if (o && !elementOf<E>(*o)) return Unexpected{Error{missingType(*o)}};
  return {};
}

// A field set as the value scene data gives, and read back as it.
template <class M, FieldKind Kind, class Value = M>
struct PlainField {
  static constexpr FieldKind kind = Kind;
  static Expected<void> set(M& field, const FieldValue& v) {
    field = static_cast<M>(std::get<Value>(v));
    return {};
  }
  static FieldValue get(const M& field) { return static_cast<Value>(field); }
};

// A field that wraps a name.
template <class M, FieldKind Kind>
struct NamedField {
  static constexpr FieldKind kind = Kind;
  static Expected<void> set(M& field, const FieldValue& v) {
    field = M{std::get<std::string>(v)};
    return {};
  }
  static FieldValue get(const M& field) { return field.name; }
};

}  // namespace detail

template <>
struct FieldTraits<std::string> : detail::PlainField<std::string, FieldKind::Text> {};
template <>
struct FieldTraits<int> : detail::PlainField<int, FieldKind::Integer, long long> {};
template <>
struct FieldTraits<float> : detail::PlainField<float, FieldKind::Float, double> {};
template <>
struct FieldTraits<bool> : detail::PlainField<bool, FieldKind::Bool> {};
template <>
struct FieldTraits<Color> : detail::PlainField<Color, FieldKind::Color> {};
template <>
struct FieldTraits<Vec2> : detail::PlainField<Vec2, FieldKind::Point> {};
template <>
struct FieldTraits<TextList> : detail::PlainField<TextList, FieldKind::TextList> {};
// A list of its own, copied from the scene's: for a list that the component changes.
template <>
struct FieldTraits<std::vector<std::string>> {
  static constexpr FieldKind kind = FieldKind::TextList;
  static Expected<void> set(std::vector<std::string>& field, const FieldValue& v) {
    field = std::get<TextList>(v).items();
    return {};
  }
  static FieldValue get(const std::vector<std::string>& field) { return TextList(field); }
};
template <>
struct FieldTraits<std::vector<ButtonBinding>>
    : detail::PlainField<std::vector<ButtonBinding>, FieldKind::Listeners> {};
template <>
struct FieldTraits<SceneName> : detail::NamedField<SceneName, FieldKind::SceneName> {};
template <>
struct FieldTraits<Picture> : detail::NamedField<Picture, FieldKind::Picture> {};

template <>
struct FieldTraits<std::vector<Picture>> {
  static constexpr FieldKind kind = FieldKind::PictureList;
  static Expected<void> set(std::vector<Picture>& field, const FieldValue& v) {
    field.clear();
    for (const auto& name : std::get<TextList>(v))
      field.push_back(Picture{name});
    return {};
  }
  static FieldValue get(const std::vector<Picture>& field) {
    std::vector<std::string> names;
    for (const auto& p : field)
      names.push_back(p.name);
    return TextList(std::move(names));
  }
};

template <>
struct FieldTraits<PictureList> {
  static constexpr FieldKind kind = FieldKind::PictureList;
  static Expected<void> set(PictureList& field, const FieldValue& v) {
    field = PictureList(std::get<TextList>(v));
    return {};
  }
  static FieldValue get(const PictureList& field) { return field.names(); }
};

template <>
struct FieldTraits<ObjectRef> {
  static constexpr FieldKind kind = FieldKind::Reference;
  static Expected<void> set(ObjectRef& field, const FieldValue& v) {
    field = ObjectRef(std::get<Object*>(v));
    return {};
  }
  static FieldValue get(const ObjectRef& field) { return field.get(); }
  static Object* target(const ObjectRef& field) { return field.get(); }
};

template <>
struct FieldTraits<std::vector<ObjectRef>> {
  static constexpr FieldKind kind = FieldKind::ReferenceList;
  static Expected<void> set(std::vector<ObjectRef>& field, const FieldValue& v) {
    field.clear();
    for (Object* o : std::get<std::vector<Object*>>(v))
      field.emplace_back(o);
    return {};
  }
  static FieldValue get(const std::vector<ObjectRef>& field) {
    std::vector<Object*> objects;
    for (const auto& r : field)
      objects.push_back(r.get());
    return objects;
  }
};

// A reference to an object that carries the UI element E.
template <class E>
struct FieldTraits<UiRef<E>> {
  using RefersTo = E;
  static constexpr FieldKind kind = FieldKind::Reference;
  static Expected<void> set(UiRef<E>& field, const FieldValue& v) {
    Object* o = std::get<Object*>(v);
    TRY(detail::carries<E>(o));
    field = UiRef<E>(o);
    return {};
  }
  static FieldValue get(const UiRef<E>& field) { return field.object(); }
  static Object* target(const UiRef<E>& field) { return field.object(); }
};

template <class E>
struct FieldTraits<std::vector<UiRef<E>>> {
  using RefersTo = E;
  static constexpr FieldKind kind = FieldKind::ReferenceList;
  static Expected<void> set(std::vector<UiRef<E>>& field, const FieldValue& v) {
    std::vector<UiRef<E>> refs;
    for (Object* o : std::get<std::vector<Object*>>(v)) {
      TRY(detail::carries<E>(o));
      refs.emplace_back(o);
    }
    field = std::move(refs);
    return {};
  }
  static FieldValue get(const std::vector<UiRef<E>>& field) {
    std::vector<Object*> objects;
    for (const auto& r : field)
      objects.push_back(r.object());
    return objects;
  }
};

// A reference to a component of type U, given in scene data as the object that carries it.
template <class U>
struct FieldTraits<ComponentRef<U>> {
  using RefersTo = U;
  static constexpr FieldKind kind = FieldKind::Reference;
  static Expected<void> set(ComponentRef<U>& field, const FieldValue& v) {
    Object* o = std::get<Object*>(v);
    U* target = nullptr;
    if (o) {
      target = static_cast<U*>(detail::componentOfType(*o, typeid(U)));
      if (!target) return Unexpected{Error{detail::missingType(*o)}};
    }
    field = ComponentRef<U>(target);
    return {};
  }
  static FieldValue get(const ComponentRef<U>& field) { return target(field); }
  static Object* target(const ComponentRef<U>& field) {
    U* component = field.get();
    return component ? &component->object() : nullptr;
  }
};

}  // namespace engine
