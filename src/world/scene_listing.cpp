/*
 * Writes scene data as an indented text tree and finds single objects by path. printObjects starts
 * the recursion in printLevel, which extends the parent's path for each object, has printObject
 * write it, then goes down into its children. Field values become text through the ValueText
 * visitor. Nothing is kept between calls.
 */
#include "world/scene_listing.h"

#include "world/value_text.h"

#include <cstdio>

#include "engine/color.h"
#include "host/journal.h"

namespace cli {

namespace {

// The leading space belongs to the result, so 3 gives " 3" and an argument that is neither an int
// nor a string adds nothing after the operation's name.
std::string argumentText(const engine::OperationArgument& a) {
  if (const auto* i = std::get_if<int>(&a)) return " " + std::to_string(*i);
  if (const auto* s = std::get_if<std::string>(&a)) return " " + host::Journal::quote(*s);
  return {};
}

// The using line keeps the inherited overloads visible; the operators declared here would
// otherwise hide them from std::visit.
struct ValueText : PlainValueText {
  using PlainValueText::operator();
  std::string operator()(const engine::ObjectPath& p) const {
    return p.path.empty() ? "none" : host::Journal::quote(p.path);
  }
  std::string operator()(const std::vector<engine::ObjectPath>& paths) const {
    std::vector<std::string> quoted;
    for (const auto& p : paths)
      quoted.push_back((*this)(p));
    return bracketedList(quoted);
  }
  std::string operator()(const std::vector<engine::ButtonBinding>& bindings) const {
    std::vector<std::string> calls;
    for (const auto& b : bindings) {
      calls.push_back(host::Journal::quote(b.objectPath) + " " + b.componentType + "." +
                      b.operation + argumentText(b.argument));
    }
    return bracketedList(calls);
  }
};

void printPart(const engine::ComponentData& part, const std::string& indent, std::ostream& out) {
  out << indent << "  " << part.type->name();
  if (!part.type->isElement() && !part.enabled) out << " (disabled)";
  // Listeners wait for the second pass, so that the plain fields stay together on the part's own
  // line and each binding gets a line below it.
  for (const auto& [field, value] : part.fields) {
    if (field->kind == engine::FieldKind::Listeners) continue;
    out << " " << field->name << "=" << sceneValueText(value);
  }
  out << "\n";
  for (const auto& [field, value] : part.fields) {
    if (field->kind != engine::FieldKind::Listeners) continue;
    for (const auto& b : std::get<std::vector<engine::ButtonBinding>>(value)) {
      out << indent << "    " << field->name << " -> " << b.objectPath << " " << b.componentType
          << "." << b.operation << argumentText(b.argument) << "\n";
    }
  }
}

void printLevel(const std::vector<engine::ObjectData>& level, const std::string& parent,
                const std::string& indent, std::ostream& out) {
  for (const auto& o : level) {
    // Top-level objects have an empty parent and so get no leading slash: "Menu", then
    // "Menu/Play".
    const std::string path = parent.empty() ? o.name : parent + "/" + o.name;
    printObject(o, path, indent, out);
    printLevel(o.children, path, indent + "  ", out);
  }
}

}  // namespace

void printObject(const engine::ObjectData& o, const std::string& path, const std::string& indent,
                 std::ostream& out) {
  out << indent << path << (o.active ? "" : " (hidden)") << "\n";
  for (const auto& part : o.elements)
    printPart(part, indent, out);
  for (const auto& part : o.components)
    printPart(part, indent, out);
}

// For "Menu/Play" this finds "Menu" at the top, cuts the path to "Play" and searches Menu's
// children. Among siblings of one name the first wins, with no return to a later one if the rest
// of the path fails. The result points into `scene`, so it must not outlive it.
const engine::ObjectData* findObjectData(const engine::SceneData& scene, std::string_view path) {
  const std::vector<engine::ObjectData>* level = &scene.objects;
  const engine::ObjectData* found = nullptr;
  while (level) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    found = nullptr;
    for (const auto& o : *level) {
      if (o.name == name) {
        found = &o;
        break;
      }
    }
    if (!found || slash == std::string_view::npos) return found;
    path.remove_prefix(slash + 1);
    level = &found->children;
  }
  return found;
}

std::string sceneValueText(const engine::SceneFieldValue& value) {
  return std::visit(ValueText{}, value);
}

void printObjects(const engine::SceneData& scene, std::ostream& out) {
  printLevel(scene.objects, "", "", out);
}

}  // namespace cli
