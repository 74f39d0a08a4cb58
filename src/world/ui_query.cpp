/*
 * Answers two questions about the running app's object tree: which button a script's tap means,
 * and what inspect shows for a path or a field. Both search with the same depth-first walk, so
 * "first" means the same order in each. A tap is tried as a path, then as a bound operation, then
 * as an object's name, and a failure explains itself with the controls on screen. An inspection
 * ends in the pairs of an object or in one value written as text. No state is kept between calls.
 */
#include "world/ui_query.h"

#include <cstdio>

#include "engine/closest_name.h"
#include "host/journal.h"
#include "world/value_text.h"

namespace cli {

namespace {

// Visits each object before its children, in the order of the roots and of the children, until `f`
// returns true. The stack gives back the last pushed first, so both are pushed in reverse: roots A
// (with children B and C) and D are visited as A, B, C, D.
template <class F>
void eachObject(const engine::Runtime& runtime, F&& f) {
  std::vector<const engine::Object*> stack;
  for (auto it = runtime.roots().rbegin(); it != runtime.roots().rend(); ++it) {
    stack.push_back(it->get());
  }
  while (!stack.empty()) {
    const engine::Object* o = stack.back();
    stack.pop_back();
    // The children are not pushed either, so everything under a destroyed object is left out with
    // it.
    if (o->destroyed()) continue;
    if (f(*o)) return;
    for (std::size_t i = o->childCount(); i-- > 0;)
      stack.push_back(o->child(i));
  }
}

// A script's argument is text, so a bound number is compared by its decimal form: "5" matches 5,
// "05" does not. A binding whose argument is neither a number nor a text matches no argument.
bool argumentMatches(const engine::OperationArgument& bound, const std::string& wanted) {
  if (const auto* i = std::get_if<int>(&bound)) return std::to_string(*i) == wanted;
  if (const auto* s = std::get_if<std::string>(&bound)) return *s == wanted;
  return false;
}

std::string yesNo(bool b) {
  return b ? "yes" : "no";
}

// Always six digits after the point, so 0.5 reads 0.500000.
std::string sixDecimals(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6f", static_cast<double>(v));
  return buffer;
}

// Brings its own leading space, so that it can be appended straight after an operation's name;
// empty when the argument is neither a number nor a text.
std::string argumentText(const engine::OperationArgument& bound) {
  if (const auto* i = std::get_if<int>(&bound)) return " " + std::to_string(*i);
  if (const auto* s = std::get_if<std::string>(&bound)) return " " + *s;
  return {};
}

// What a tap could have meant: the scene on screen and its shown controls, each with its path
// and the operations it is bound to, and the closest of their names to `target`.
std::string shownControls(const engine::Runtime& runtime, std::string_view target) {
  // Holds paths, names and operations alike, since `target` may be a misspelling of any of the
  // three.
  std::vector<std::string> names;
  std::string list;
  eachObject(runtime, [&](const engine::Object& o) {
    if (!o.button || !o.isVisible()) return false;
    list += "\n  " + o.path();
    names.push_back(o.path());
    names.push_back(o.name());
    for (const auto& binding : o.button->onClick) {
      list +=
          " -> " + binding.componentType + "." + binding.operation + argumentText(binding.argument);
      names.push_back(binding.operation);
    }
    // False keeps the walk going, so that every shown control is listed.
    return false;
  });
  std::string out = engine::didYouMean(target, names);
  out += "\nthe scene on screen is " +
         (runtime.activeSceneName().empty() ? std::string("none") : runtime.activeSceneName());
  out +=
      list.empty() ? std::string(", with no shown control") : ", with these shown controls:" + list;
  return out;
}

}  // namespace

engine::Expected<engine::Object*> findTapTarget(const engine::Runtime& runtime,
                                                std::string_view target,
                                                const std::string* argument) {
  const auto refused = [](std::string reason) {
    return engine::Unexpected{engine::Error{std::move(reason)}};
  };
  // An object found by its path but without a button does not end the search: the same text may
  // still be an operation or the name of a shown control.
  if (engine::Object* o = runtime.find(target); o && o->button) {
    if (!argument) return o;
    return refused("\"" + std::string(target) +
                   "\" is a control's path; an argument goes with an operation's name");
  }
  // The first match, visible or not, for when none is visible.
  const engine::Object* first = nullptr;
  std::vector<const engine::Object*> visible;
  // Runs parallel to `visible`: the same index is the same control.
  std::vector<engine::OperationArgument> visibleArguments;
  eachObject(runtime, [&](const engine::Object& o) {
    if (!o.button) return false;
    for (const auto& binding : o.button->onClick) {
      if (binding.operation != target) continue;
      if (argument && !argumentMatches(binding.argument, *argument)) continue;
      if (!first) first = &o;
      if (o.isVisible()) {
        visible.push_back(&o);
        visibleArguments.push_back(binding.argument);
      }
      // One matching binding is enough: without the break, a button bound twice to the operation
      // would be counted twice.
      break;
    }
    return false;
  });
  // Visible controls bound with different arguments: the script must say which one it means.
  for (const auto& bound : visibleArguments) {
    // Comparing with the first is enough to find any difference. Visible controls bound with 4 and
    // 5 are refused; if both have 5, the first in the walk is taken. Hidden controls have no say
    // in this.
    if (bound != visibleArguments.front()) {
      return refused(std::to_string(visible.size()) + " controls are bound to " +
                     std::string(target) + " with different arguments; give the argument");
    }
  }
  // The walk hands out const objects but the result is not const, hence the casts here and below.
  if (!visible.empty()) return const_cast<engine::Object*>(visible.front());
  // With only hidden matches the first is still the answer, so a hidden control is not reported as
  // an unknown one.
  if (first) return const_cast<engine::Object*>(first);
  // An object's own name, when one shown control has it.
  std::vector<const engine::Object*> named;
  // An argument belongs to an operation, so a target given with one is not tried as an object's
  // name.
  if (!argument) {
    eachObject(runtime, [&](const engine::Object& o) {
      if (o.button && o.isVisible() && o.name() == target) named.push_back(&o);
      return false;
    });
  }
  if (named.size() == 1) return const_cast<engine::Object*>(named.front());
  // Picking one here would depend on the order of the tree, so the paths are listed for the script
  // to choose from.
  if (named.size() > 1) {
    std::string reason = std::to_string(named.size()) + " shown controls are named \"" +
                         std::string(target) + "\"; give the path of one:";
    for (const auto* o : named)
      reason += "\n  " + o->path();
    return refused(std::move(reason));
  }
  return refused("no control matches \"" + std::string(target) + "\"" +
                 (argument ? " with the argument \"" + *argument + "\"" : std::string()) +
                 shownControls(runtime, target));
}

namespace {

// An unset reference is the bare word none; a path is quoted, so the two cannot be confused.
std::string pathOf(const engine::Object* o) {
  return o ? host::Journal::quote(o->path()) : std::string("none");
}

// A field's value as the trace writes it: texts quoted, lists in brackets, references by path.
std::string valueText(const engine::FieldValue& value) {
  // The operators declared here would hide those of PlainValueText; the using declaration keeps
  // both sets in reach of std::visit. A type added to FieldValue needs an operator in one of the
  // two.
  struct Text : PlainValueText {
    using PlainValueText::operator();
    std::string operator()(engine::Object* o) const { return pathOf(o); }
    std::string operator()(const std::vector<engine::Object*>& list) const {
      std::string out;
      for (const auto* o : list)
        out += (out.empty() ? "" : ",") + pathOf(o);
      return "[" + out + "]";
    }
    // Path, operation and argument are quoted together as one item, so that each binding is a
    // single text in the list.
    std::string operator()(const std::vector<engine::ButtonBinding>& list) const {
      std::string out;
      for (const auto& b : list) {
        out += (out.empty() ? "" : ",") +
               host::Journal::quote(b.objectPath + " " + b.componentType + "." + b.operation +
                                    argumentText(b.argument));
      }
      return "[" + out + "]";
    }
  };
  return std::visit(Text{}, value);
}

}  // namespace

engine::Expected<std::string> inspect(const engine::Runtime& runtime, std::string_view target) {
  using Failure = engine::Unexpected<engine::Error>;
  // The whole target is tried as a path first, so an object whose path has a dot in it is found
  // before the dot is taken to separate a type from a field.
  if (engine::Object* o = runtime.find(target)) return describeElement(*o);
  // The first dot splits, so any later dot belongs to the field's name.
  const auto dot = target.find('.');
  if (dot == std::string_view::npos) {
    return Failure{engine::Error{"no object \"" + std::string(target) + "\""}};
  }
  const std::string typeName(target.substr(0, dot));
  const std::string fieldName(target.substr(dot + 1));
  const engine::ComponentType* type = runtime.registry().find(typeName);
  if (!type) {
    return Failure{engine::Error{"no object \"" + std::string(target) +
                                 "\" and no component type \"" + typeName + "\""}};
  }
  // Refused before the field is looked up, so that the message points to the object's path
  // whatever field was asked for.
  if (type->isElement()) {
    return Failure{engine::Error{typeName + " is a UI element: inspect the path of an object "
                                            "that carries one"}};
  }
  const engine::FieldDescription* field = type->field(fieldName);
  if (!field) {
    std::vector<std::string> names;
    for (const auto& f : type->fields())
      names.push_back(f.name);
    return Failure{engine::Error{typeName + " has no field \"" + fieldName + "\"" +
                                 engine::didYouMean(fieldName, names)}};
  }
  const engine::Component* component = nullptr;
  // Stops at the first object that carries the component, visible or not. Each visit overwrites
  // the pointer, so it is null after a walk that finds none.
  eachObject(runtime, [&](const engine::Object& o) {
    component = o.component(typeName);
    return component != nullptr;
  });
  if (!component) return Failure{engine::Error{"no " + typeName + " is loaded"}};
  // A reference shows what it refers to, as inspecting that object's path does.
  if (field->kind == engine::FieldKind::Reference) {
    // An unset reference falls through to the line below and shows as value=none.
    if (engine::Object* o = type->target(*component, *field)) return describeElement(*o);
  }
  return "value=" + valueText(type->value(*component, *field));
}

// The pairs come in a fixed order, and "shown" and "visible" are there for any object; the others
// depend on the elements it carries.
std::string describeElement(const engine::Object& o) {
  std::string s;
  // Puts a space before each pair but the first. The value goes in as given, so one that may hold
  // a space must come quoted: traceFields splits the line at spaces outside quotes.
  auto pair = [&](const char* key, const std::string& value) {
    s += std::string(s.empty() ? "" : " ") + key + "=" + value;
  };
  if (o.text) pair("text", host::Journal::quote(o.text->text));
  if (o.image) {
    pair("color", host::Journal::quote(engine::toHtmlRgba(o.image->color)));
    if (!o.image->picture.empty()) pair("picture", host::Journal::quote(o.image->picture.name));
  }
  if (o.camera) pair("background", host::Journal::quote(engine::toHtmlRgba(o.camera->background)));
  pair("shown", yesNo(o.isShown()));
  pair("visible", yesNo(o.isVisible()));
  if (o.button) pair("interactable", yesNo(o.button->interactable));
  if (o.rect) {
    const auto& r = *o.rect;
    // Minimum x and y, then maximum x and y, quoted as one value. Digits, signs and commas need no
    // escaping, so plain quotes do.
    pair("anchors", "\"" + sixDecimals(r.anchorMin.x) + "," + sixDecimals(r.anchorMin.y) + "," +
                        sixDecimals(r.anchorMax.x) + "," + sixDecimals(r.anchorMax.y) + "\"");
  }
  return s;
}

}  // namespace cli
