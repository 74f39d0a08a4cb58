/*
 * Implements lookup of described types and untyped access to their fields. A caller finds a type
 * in the registry and a field in that type, then hands the field back to set, target or value.
 * These turn the component or object into a void pointer for the field's stored function, which
 * casts it back without a test, so the checks here must first establish that the instance matches
 * the type.
 */
#include "engine/component_type.h"

namespace engine {

namespace detail {

std::string missingType(const Object& o) {
  return "object \"" + o.path() + "\" does not carry the type the field refers to";
}

// Compares the exact C++ type, so a component of a derived type is not found under its base; with
// several matches the first in the object's order is returned.
Component* componentOfType(const Object& o, std::type_index identity) {
  for (const auto& candidate : o.components()) {
    if (candidate->type().identity() == identity) return candidate.get();
  }
  return nullptr;
}

}  // namespace detail

std::string_view argumentKindName(ArgumentKind kind) {
  switch (kind) {
    case ArgumentKind::None:
      return "no argument";
    case ArgumentKind::Integer:
      return "an integer argument";
    case ArgumentKind::Text:
      return "a text argument";
  }
  return "an argument of an unknown kind";
}

bool OperationDescription::accepts(const OperationArgument& value) const {
  // Nothing is converted: the text "5" is refused by an Integer operation, and an operation
  // without argument accepts only the empty alternative.
  switch (argument) {
    case ArgumentKind::None:
      return std::holds_alternative<std::monostate>(value);
    case ArgumentKind::Integer:
      return std::holds_alternative<int>(value);
    case ArgumentKind::Text:
      return std::holds_alternative<std::string>(value);
  }
  return false;
}

// The result points into fields_, so it stays valid only while no further field is added to the
// type.
const FieldDescription* ComponentType::field(std::string_view name) const {
  for (const auto& f : fields_) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

const OperationDescription* ComponentType::operation(std::string_view name) const {
  for (const auto& op : operations_) {
    if (op.name == name) return &op;
  }
  return nullptr;
}

std::unique_ptr<Component> ComponentType::create() const {
  ENGINE_CHECK(factory_, "only component types make components");
  return factory_();
}

void ComponentType::addTo(Object& object) const {
  ENGINE_CHECK(addElement_, "only element types are added to objects as such");
  addElement_(object);
}

Expected<void> ComponentType::set(Component& component, const FieldDescription& field,
                                  const FieldValue& value) const {
  // Types are compared by address, which works because a component refers to the one ComponentType
  // that describes it; the field must come from that same description.
  ENGINE_CHECK(component_ && &component.type() == this, "a field set on a component of its type");
  return field.set_(component_(component), value);
}

Expected<void> ComponentType::set(Object& object, const FieldDescription& field,
                                  const FieldValue& value) const {
  ENGINE_CHECK(element_, "an element's field set on an object");
  void* element = element_(object);
  // An object without the element is reported as an error rather than stopping the process, unlike
  // a call on a type that is no element.
  if (!element) return Unexpected{Error{"the object carries no " + name_}};
  return field.set_(element, value);
}

Object* ComponentType::target(const Component& component, const FieldDescription& field) const {
  ENGINE_CHECK(component_ && &component.type() == this && field.target_,
               "the target of a reference field of a component of its type");
  // The cast is needed only because component_ takes a mutable reference; target_ receives the
  // instance as const.
  return field.target_(component_(const_cast<Component&>(component)));
}

FieldValue ComponentType::value(const Component& component, const FieldDescription& field) const {
  ENGINE_CHECK(component_ && &component.type() == this && field.get_,
               "the value of a field of a component of its type");
  return field.get_(component_(const_cast<Component&>(component)));
}

// Elements take their names first, so a component later registered as "text", for example, stops
// the process in insert.
ComponentRegistry::ComponentRegistry() {
  addElement<Camera>("camera");
  addElement<Image>("image");
  addElement<Text>("text");
  addElement<Button>("button");
  addElement<RectLayout>("rect");
}

void ComponentRegistry::insert(std::unique_ptr<ComponentType> type) {
  if (byName_.contains(type->name())) {
    std::fprintf(stderr, "type name \"%s\" registered twice\n", type->name().c_str());
    ENGINE_CHECK(false, "every type name is registered once");
  }
  // The name may be new while the C++ type is not, so both maps are tested before either is
  // changed.
  if (const ComponentType* same = find(type->identity())) {
    std::fprintf(stderr, "type \"%s\" registered again as \"%s\"\n", same->name().c_str(),
                 type->name().c_str());
    ENGINE_CHECK(false, "every type is registered once");
  }
  // The plain pointer is taken while type still owns the description; byName_ then takes
  // ownership, and the description itself stays at the same address.
  byIdentity_.emplace(type->identity(), type.get());
  std::string name = type->name();
  byName_.emplace(std::move(name), std::move(type));
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
  // The map's transparent comparison lets a string_view be looked up without building a string.
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

std::vector<std::string> ComponentRegistry::componentNames() const {
  std::vector<std::string> names;
  // The map is ordered by name, so the result is sorted without a separate step.
  for (const auto& [name, type] : byName_) {
    if (!type->isElement()) names.push_back(name);
  }
  return names;
}

std::vector<std::string> ComponentRegistry::elementNames() const {
  std::vector<std::string> names;
  for (const auto& [name, type] : byName_) {
    if (type->isElement()) names.push_back(name);
  }
  return names;
}

const ComponentType* ComponentRegistry::find(std::type_index identity) const {
  auto it = byIdentity_.find(identity);
  return it == byIdentity_.end() ? nullptr : it->second;
}

}  // namespace engine
