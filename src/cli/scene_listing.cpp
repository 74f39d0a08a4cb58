/*
 * Writes a scene's data as indented text: a line for each object, a line for each of its parts,
 * then its children two spaces deeper. printObjects() starts the recursion in printLevel(), which
 * carries the path and the indent down and gives elements, then components, to printPart(). Field
 * values become text in sceneValueText(), through a visitor with an overload for each kind of
 * value. Everything is listed in the order the data holds it.
 */
#include "cli/scene_listing.h"

#include <cstdio>

#include "engine/color.h"
#include "host/journal.h"

namespace cli {

namespace {

// Six significant digits without trailing zeros: 0.50 gives 0.5, and 1234567 gives 1.23457e+06.
std::string number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

// Joins the items as they are, so a caller quotes texts first, or a comma inside one would look
// like a separator. No items give [].
std::string list(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items)
    out += (out.empty() ? "" : ",") + item;
  return "[" + out + "]";
}

// The text starts with its own space, so callers append it directly; a call without an int or text
// argument adds nothing.
std::string argumentText(const engine::OperationArgument& a) {
  if (const auto* i = std::get_if<int>(&a)) return " " + std::to_string(*i);
  if (const auto* s = std::get_if<std::string>(&a)) return " " + host::Journal::quote(*s);
  return {};
}

struct ValueText {
  std::string operator()(const std::string& s) const { return host::Journal::quote(s); }
  std::string operator()(long long i) const { return std::to_string(i); }
  std::string operator()(double d) const { return number(d); }
  std::string operator()(bool b) const { return b ? "true" : "false"; }
  std::string operator()(const engine::Color& c) const {
    return host::Journal::quote(engine::toHtmlRgba(c));
  }
  std::string operator()(const engine::Vec2& p) const {
    return "[" + number(p.x) + "," + number(p.y) + "]";
  }
  std::string operator()(const std::vector<std::string>& items) const {
    std::vector<std::string> quoted;
    for (const auto& s : items)
      quoted.push_back(host::Journal::quote(s));
    return list(quoted);
  }
  // The bare word none marks an empty path, and stays distinct from an object named none, which is
  // quoted.
  std::string operator()(const engine::ObjectPath& p) const {
    return p.path.empty() ? "none" : host::Journal::quote(p.path);
  }
  std::string operator()(const std::vector<engine::ObjectPath>& paths) const {
    std::vector<std::string> quoted;
    for (const auto& p : paths)
      quoted.push_back((*this)(p));
    return list(quoted);
  }
  std::string operator()(const std::vector<engine::ButtonBinding>& bindings) const {
    std::vector<std::string> calls;
    for (const auto& b : bindings) {
      calls.push_back(host::Journal::quote(b.objectPath) + " " + b.componentType + "." +
                      b.operation + argumentText(b.argument));
    }
    return list(calls);
  }
};

// Goes over the fields twice: plain values share the part's line, and listeners follow once that
// line has ended, one line for each call.
void printPart(const engine::ComponentData& part, const std::string& indent, std::ostream& out) {
  out << indent << "  " << part.type->name();
  if (!part.type->isElement() && !part.enabled) out << " (disabled)";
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
    // A root named Menu is listed as Menu, and its child Play as Menu/Play.
    const std::string path = parent.empty() ? o.name : parent + "/" + o.name;
    // Tells the object's own flag only: an active child of a hidden object is not marked.
    out << indent << path << (o.active ? "" : " (hidden)") << "\n";
    for (const auto& part : o.elements)
      printPart(part, indent, out);
    for (const auto& part : o.components)
      printPart(part, indent, out);
    printLevel(o.children, path, indent + "  ", out);
  }
}

}  // namespace

std::string sceneValueText(const engine::SceneFieldValue& value) {
  return std::visit(ValueText{}, value);
}

void printObjects(const engine::SceneData& scene, std::ostream& out) {
  printLevel(scene.objects, "", "", out);
}

}  // namespace cli
