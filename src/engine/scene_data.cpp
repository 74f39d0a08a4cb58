// Reading scene files: every key of an object, an element or a component is looked up in the
// types' descriptions, and every value is checked against the kind its field describes.
#include "engine/scene_data.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/closest_name.h"
#include "engine/json_document.h"

namespace engine {

namespace {

using nlohmann::json;

// Whether an integer of the file fits the engine's 32-bit integers.
bool fitsInt(const json& v) {
  // Large unsigned values are compared before any signed read, which would wrap those beyond the
  // 64-bit signed range. 3000000000 is refused here, while -5 takes the signed path below.
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::numeric_limits<int>::max();
  const auto n = v.get<std::int64_t>();
  return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

// A value of the file as an error quotes it, cut short.
std::string quote(const json& j) {
  return jsonExcerpt(j, 40);
}

std::string withArticle(const std::string& noun) {
  // The article follows the first letter, not the sound: "Image" gives "an Image", "Button" gives
  // "a Button". The noun must not be empty, because front() reads its first character.
  const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(noun.front())));
  return (std::string_view("aeiou").find(first) != std::string_view::npos ? "an " : "a ") + noun;
}

std::string joinPath(const std::string& parent, const std::string& name) {
  // A root has an empty parent path, so its own path is its bare name with no leading slash.
  return parent.empty() ? name : parent + "/" + name;
}

void eachPart(const std::vector<ObjectData>& level, const std::string& parentPath,
              const std::function<void(const std::string&, const ComponentData&)>& visit) {
  // An object's elements come first, then its components, then its children, so messages built
  // from a visit follow the tree.
  for (const auto& o : level) {
    const std::string path = joinPath(parentPath, o.name);
    for (const auto* parts : {&o.elements, &o.components}) {
      for (const auto& part : *parts)
        visit(path, part);
    }
    eachPart(o.children, path, visit);
  }
}

// Reads one scene file into SceneData, collecting every error with the file, the object path
// and the field; references are checked once the whole tree is read.
class SceneParser {
 public:
  // The arguments are kept as references, so they must outlive the parser.
  SceneParser(const std::string& file, const ComponentRegistry& registry,
              const SceneExists& sceneExists, const SceneNames& sceneNames)
      : file_(file), registry_(registry), sceneExists_(sceneExists), sceneNames_(sceneNames) {}

  // A JSON exception gives a null scene and that one error; ordinary mistakes are collected and
  // come back together with the scene.
  SceneReading parse(std::string_view text) {
    try {
      return read(text);
    } catch (const json::exception& e) {
      // Every value is checked before it is taken; should one slip through, it is the file's error.
      return {nullptr, Errors{file_ + ": " + e.what()}};
    }
  }

 private:
  // Builds the whole tree before checking references, because a path may name an object that comes
  // later in the file. Most mistakes do not stop the reading, so the scene returned may be
  // incomplete and has to be judged together with its errors.
  SceneReading read(std::string_view text) {
    auto parsed = parseJsonDocument(text, file_);
    if (!parsed) return {nullptr, Errors{std::move(parsed).error().message}};
    const json doc = std::move(parsed).value();
    // The order of these tests matters: operator[] on a const json object needs a key that exists,
    // so contains() must come first.
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
      return {nullptr, Errors{file_ + ": expected an object with an \"objects\" list"}};
    }
    for (const auto& [key, value] : doc.items()) {
      if (key != "objects") error("", "unknown key \"" + key + "\"" + didYouMean(key, {"objects"}));
    }
    auto scene = std::make_shared<SceneData>();
    scene->file = file_;
    // The scene is named after its file without folder and extension: "scenes/Menu.json" becomes
    // "Menu".
    scene->name = std::filesystem::path(file_).stem().string();
    // A rejected entry still adds an ObjectData, with its name left unset, but it has also left an
    // error behind.
    for (const auto& o : doc["objects"])
      scene->objects.push_back(object(o, ""));
    // The path lookups start from here, so this must be set before checkReferences() runs. The
    // list no longer changes after this point, which keeps pointers into it valid.
    roots_ = &scene->objects;
    forEachPart(*scene, [this](const std::string& path, const ComponentData& part) {
      for (const auto& [field, value] : part.fields)
        checkReferences(*field, value, path + " " + part.type->name() + "." + field->name);
    });
    // The errors are moved out, so a parser serves for one reading only.
    return {std::move(scene), std::move(errors_)};
  }

  // With an object path the message reads "file: path: what"; with an empty one, for mistakes at
  // the top of the file, the middle part is dropped.
  void error(const std::string& where, const std::string& what) {
    errors_.push_back(file_ + ": " + (where.empty() ? std::string() : where + ": ") + what);
  }

  // Reads one object and, by recursion, its children. Without a usable name it gives up early and
  // reports under the parent's path, since the object has no path of its own yet; later mistakes
  // are reported and skipped one by one.
  ObjectData object(const json& j, const std::string& parentPath) {
    ObjectData data;
    if (!j.is_object()) {
      error(parentPath, "an object entry must be a JSON object, not " + quote(j));
      return data;
    }
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
      error(parentPath, "an object needs a non-empty \"name\"");
      return data;
    }
    data.name = j["name"];
    const std::string path = joinPath(parentPath, data.name);
    // The slash separates names in a path, so a reference could not reach an object with one in
    // its name. Reading goes on to find further errors.
    if (data.name.find('/') != std::string::npos) error(path, "a name must not contain \"/\"");
    for (const auto& [key, value] : j.items()) {
      if (key == "name") continue;
      if (key == "active") {
        if (value.is_boolean()) {
          data.active = value;
        } else {
          error(path, "\"active\" must be true or false");
        }
      } else if (key == "components") {
        if (!value.is_array()) {
          error(path, "\"components\" must be a list");
          continue;
        }
        for (const auto& c : value) {
          // A component that could not be read is left out here; component() has already reported
          // why.
          if (auto cd = component(c, path)) data.components.push_back(std::move(*cd));
        }
      } else if (key == "children") {
        if (!value.is_array()) {
          error(path, "\"children\" must be a list");
          continue;
        }
        for (const auto& c : value)
          data.children.push_back(object(c, path));
      } else if (const ComponentType* element = registry_.find(key);
                 element && element->isElement()) {
        // The key itself names the element's type. A component type used as a key fails
        // isElement() and ends as an unknown key below.
        ComponentData part;
        part.type = element;
        if (!value.is_object()) {
          error(path + " " + key, "expected a JSON object, not " + quote(value));
          continue;
        }
        readFields(value, path + " " + key, part);
        data.elements.push_back(std::move(part));
      } else {
        error(path, "unknown key \"" + key + "\"" + didYouMean(key, objectKeys()));
      }
    }
    return data;
  }

  // Gives nothing when the entry has no usable component type, since its fields could not be
  // understood without one. A bad "enabled" or "fields" is reported, but the component is still
  // returned with what could be read.
  std::optional<ComponentData> component(const json& j, const std::string& path) {
    if (!j.is_object()) {
      error(path, "a component entry must be a JSON object, not " + quote(j));
      return std::nullopt;
    }
    // Unknown keys are reported without stopping, so the same reading also shows the entry's other
    // errors.
    for (const auto& [key, value] : j.items()) {
      if (key != "type" && key != "enabled" && key != "fields") {
        error(path, "unknown key \"" + key + "\" in a component" +
                        didYouMean(key, {"type", "enabled", "fields"}));
      }
    }
    if (!j.contains("type") || !j["type"].is_string()) {
      error(path, "a component needs a \"type\"");
      return std::nullopt;
    }
    const std::string typeName = j["type"];
    ComponentData data;
    data.type = registry_.find(typeName);
    if (!data.type) {
      error(path, "unknown component type \"" + typeName + "\"" +
                      didYouMean(typeName, registry_.componentNames()));
      return std::nullopt;
    }
    // Elements and components share one registry, so find() can return an element's type here too.
    if (data.type->isElement()) {
      error(path, "\"" + typeName + "\" is a UI element, written as a key of its object");
      return std::nullopt;
    }
    const std::string where = path + " " + typeName;
    if (j.contains("enabled")) {
      if (j["enabled"].is_boolean()) {
        data.enabled = j["enabled"];
      } else {
        error(where, "\"enabled\" must be true or false");
      }
    }
    // The fields may be left out; the component is then kept with an empty field list.
    if (!j.contains("fields")) return data;
    if (!j["fields"].is_object()) {
      error(where, "\"fields\" must be a JSON object");
      return data;
    }
    readFields(j["fields"], where, data);
    return data;
  }

  // Reads a JSON object of field values into `part`, every field by its description.
  void readFields(const json& j, const std::string& where, ComponentData& part) {
    for (const auto& [name, value] : j.items()) {
      const FieldDescription* field = part.type->field(name);
      if (!field) {
        error(where, "unknown field \"" + name + "\"" + didYouMean(name, fieldNames(*part.type)));
        continue;
      }
      // A bad value is reported and skipped, so the remaining fields are still read and checked.
      auto read = fieldValue(*field, value);
      if (!read) {
        error(where + "." + name, read.error().message);
        continue;
      }
      // The description is stored by pointer, which unsetRequiredFields() later compares, so the
      // registered types must outlive the scene data.
      part.fields.emplace_back(field, std::move(read).value());
    }
  }

  // What a value of the field must be, for the error that says it is not.
  std::string expected(const FieldDescription& field) const {
    switch (field.kind) {
      case FieldKind::Text:
        return "a text";
      case FieldKind::Integer:
        // The smallest int as minimum means no lower bound, so the message leaves it out; a
        // minimum of 1 gives "an integer of at least 1".
        return field.minimum > std::numeric_limits<int>::min()
                   ? "an integer of at least " + std::to_string(field.minimum)
                   : "an integer";
      case FieldKind::Float:
        return "a number";
      case FieldKind::Bool:
        return "true or false";
      case FieldKind::Choice: {
        std::string names;
        // The comma goes before every choice but the first: Left and Right give "Left", "Right",
        // each in its quotes.
        for (const auto& c : field.choices)
          names += (names.empty() ? "\"" : ", \"") + c + "\"";
        return "one of " + names;
      }
      case FieldKind::Color:
        return "a colour text like \"#RRGGBBAA\"";
      case FieldKind::Point:
        return "two numbers [x, y]";
      case FieldKind::SceneName:
        return "a scene name";
      case FieldKind::Picture:
        return "a picture name";
      case FieldKind::TextList:
        return "a list of texts";
      case FieldKind::PictureList:
        return "a list of picture names";
      case FieldKind::Reference:
        return withArticle(referredName(field) + " reference");
      case FieldKind::ReferenceList:
        return "a list of " + referredName(field) + " references";
      case FieldKind::Listeners:
        return "a list of listeners";
    }
    return "a value of an unknown kind";
  }

  // A field without a type to refer to accepts any object, so it is called just that. A type the
  // registry does not know gets a general phrase instead of a name.
  std::string referredName(const FieldDescription& field) const {
    if (!field.refersTo) return "object";
    const ComponentType* type = registry_.find(*field.refersTo);
    return type ? type->name() : "unregistered component";
  }

  // Checks the JSON type before taking a value, since a mismatched get() throws. The kind decides
  // which alternative of SceneFieldValue is filled, and checkReferences() relies on that pairing
  // when it takes the value out again.
  Expected<SceneFieldValue> fieldValue(const FieldDescription& field, const json& v) const {
    auto wrong = [&] {
      return Unexpected{Error{"expected " + expected(field) + ", not " + quote(v)}};
    };
    switch (field.kind) {
      case FieldKind::Text:
        if (!v.is_string()) return wrong();
        return SceneFieldValue(v.get<std::string>());
      case FieldKind::Picture:
        // Null means no picture and is stored as an empty text; a plain text field refuses null.
        if (v.is_null()) return SceneFieldValue(std::string());
        if (!v.is_string()) return wrong();
        return SceneFieldValue(v.get<std::string>());
      case FieldKind::SceneName: {
        if (!v.is_string()) return wrong();
        const std::string name = v.get<std::string>();
        // An empty name is accepted without a lookup. Whether the field may stay empty is left to
        // unsetRequiredFields().
        if (!name.empty() && !sceneExists_(name)) {
          return Unexpected{Error{"no scene \"" + name + "\" in the app's scenes" +
                                  (sceneNames_ ? didYouMean(name, sceneNames_()) : "")}};
        }
        return SceneFieldValue(name);
      }
      case FieldKind::Choice:
        // The text must equal a choice exactly, including upper and lower case.
        if (!v.is_string() || std::find(field.choices.begin(), field.choices.end(),
                                        v.get<std::string>()) == field.choices.end()) {
          return wrong();
        }
        return SceneFieldValue(v.get<std::string>());
      case FieldKind::Integer:
        // A number written as 3.0 is stored as floating point, so it is refused here although its
        // value is whole.
        if (!v.is_number_integer()) return wrong();
        // The range comes before the minimum: an unsigned value beyond the signed range would wrap
        // in the get() below and be compared wrongly.
        if (!fitsInt(v)) return Unexpected{Error{"expected a 32-bit integer, not " + v.dump()}};
        if (v.get<long long>() < field.minimum) return wrong();
        return SceneFieldValue(v.get<long long>());
      case FieldKind::Float:
        // Integers pass as well, so 2 is read as 2.0.
        if (!v.is_number()) return wrong();
        return SceneFieldValue(v.get<double>());
      case FieldKind::Bool:
        if (!v.is_boolean()) return wrong();
        return SceneFieldValue(v.get<bool>());
      case FieldKind::Color: {
        Color colour;
        if (!v.is_string() || !parseHtmlColor(v.get<std::string>(), colour)) return wrong();
        return SceneFieldValue(colour);
      }
      case FieldKind::Point:
        // The size is tested before the entries are indexed, so a short list never gets as far as
        // v[1].
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
          return wrong();
        return SceneFieldValue(Vec2{v[0].get<float>(), v[1].get<float>()});
      case FieldKind::TextList:
      case FieldKind::PictureList: {
        if (!v.is_array()) return wrong();
        std::vector<std::string> items;
        for (const auto& item : v) {
          // One entry that is not a text refuses the whole list, and the error quotes the list,
          // not the entry.
          if (!item.is_string()) return wrong();
          items.push_back(item);
        }
        return SceneFieldValue(TextList(std::move(items)));
      }
      case FieldKind::Reference:
        if (!v.is_string() && !v.is_null()) return wrong();
        // Null and "" both become an empty path, which stands for a reference that is not set.
        return SceneFieldValue(ObjectPath{v.is_null() ? std::string() : v.get<std::string>()});
      case FieldKind::ReferenceList: {
        if (!v.is_array()) return wrong();
        std::vector<ObjectPath> items;
        for (const auto& item : v) {
          if (!item.is_string() && !item.is_null()) return wrong();
          // Null entries are kept as empty paths, so the list keeps its length and an unset entry
          // can be reported by its position.
          items.push_back({item.is_null() ? std::string() : item.get<std::string>()});
        }
        return SceneFieldValue(std::move(items));
      }
      case FieldKind::Listeners: {
        if (!v.is_array()) return wrong();
        std::vector<ButtonBinding> listeners;
        for (const auto& l : v)
          listeners.push_back(TRY(listener(l)));
        return SceneFieldValue(std::move(listeners));
      }
    }
    return wrong();
  }

  // Checks only the shape of a listener. Whether its object, component and operation exist is left
  // to checkListener(), which needs the finished tree.
  static Expected<ButtonBinding> listener(const json& l) {
    if (!l.is_object()) return Unexpected{Error{"expected a JSON object, not " + quote(l)}};
    for (const auto& [key, value] : l.items()) {
      if (key != "object" && key != "component" && key != "operation" && key != "argument") {
        return Unexpected{Error{"unknown key \"" + key + "\" in a listener" +
                                didYouMean(key, {"object", "component", "operation", "argument"})}};
      }
    }
    if (!l.contains("object") || !l["object"].is_string() || !l.contains("component") ||
        !l["component"].is_string() || !l.contains("operation") || !l["operation"].is_string()) {
      return Unexpected{
          Error{"a listener needs \"object\", \"component\" and \"operation\" texts"}};
    }
    ButtonBinding binding;
    binding.objectPath = l["object"];
    binding.componentType = l["component"];
    binding.operation = l["operation"];
    // The argument is optional; when it is missing, the binding keeps its initial one and
    // checkListener() asks the operation whether it accepts that.
    if (l.contains("argument")) {
      const json& a = l["argument"];
      // This must come before get<int>(), which would narrow a larger number without an error.
      if (a.is_number_integer() && !fitsInt(a)) {
        return Unexpected{Error{"an integer argument must be a 32-bit integer, not " + a.dump()}};
      }
      if (a.is_number_integer()) {
        binding.argument = a.get<int>();
      } else if (a.is_string()) {
        binding.argument = a.get<std::string>();
      } else {
        // Numbers with a fraction, flags, null, lists and objects all end here.
        return Unexpected{Error{"an argument must be an integer or a text"}};
      }
    }
    return binding;
  }

  // Only the kinds that hold paths have something to check. Each std::get must name the
  // alternative fieldValue() stored for that kind, or it throws.
  void checkReferences(const FieldDescription& field, const SceneFieldValue& value,
                       const std::string& where) {
    switch (field.kind) {
      case FieldKind::Text:
      case FieldKind::Integer:
      case FieldKind::Float:
      case FieldKind::Bool:
      case FieldKind::Choice:
      case FieldKind::Color:
      case FieldKind::Point:
      case FieldKind::SceneName:
      case FieldKind::Picture:
      case FieldKind::TextList:
      case FieldKind::PictureList:
        return;
      case FieldKind::Reference:
        checkTarget(field, std::get<ObjectPath>(value), where);
        return;
      case FieldKind::ReferenceList:
        for (const auto& p : std::get<std::vector<ObjectPath>>(value))
          checkTarget(field, p, where);
        return;
      case FieldKind::Listeners:
        for (const auto& binding : std::get<std::vector<ButtonBinding>>(value))
          checkListener(binding, where);
        return;
    }
  }

  void checkTarget(const FieldDescription& field, const ObjectPath& p, const std::string& where) {
    // An empty path is an unset reference, not a wrong one; unsetRequiredFields() reports it if
    // the field is required.
    if (p.path.empty()) return;
    const ObjectData* target = findData(p.path);
    if (!target) {
      error(where, "no object \"" + p.path + "\" in the scene" + didYouMean(p.path, objectPaths()));
      return;
    }
    // Without a type to refer to, any object of the scene will do.
    if (!field.refersTo) return;
    const ComponentType* type = registry_.find(*field.refersTo);
    // A type missing from the registry is reported like a missing part, with the general phrase
    // from referredName().
    if (!type || !carries(*target, *type)) {
      error(where, "object \"" + p.path + "\" has no " + referredName(field));
    }
  }

  // Goes from object to component type, to the object carrying it, to the operation, to the
  // argument. It stops at the first failure, because each step needs the result of an earlier one.
  void checkListener(const ButtonBinding& binding, const std::string& where) {
    const std::string what = binding.componentType + "." + binding.operation;
    // An empty object path finds nothing and is an error here, unlike the empty path of a
    // reference field.
    const ObjectData* target = findData(binding.objectPath);
    if (!target) {
      error(where, what + ": no object \"" + binding.objectPath + "\" in the scene" +
                       didYouMean(binding.objectPath, objectPaths()));
      return;
    }
    const ComponentType* type = registry_.find(binding.componentType);
    // Listeners act on components only, so an element's type counts as unknown here and the
    // suggestions hold component names alone.
    if (!type || type->isElement()) {
      error(where, "unknown component type \"" + binding.componentType + "\"" +
                       didYouMean(binding.componentType, registry_.componentNames()));
      return;
    }
    if (!carries(*target, *type)) {
      error(where, what + ": \"" + binding.objectPath + "\" has no " + binding.componentType);
      return;
    }
    const OperationDescription* op = type->operation(binding.operation);
    if (!op) {
      std::vector<std::string> names;
      for (const auto& o : type->operations())
        names.push_back(o.name);
      error(where, binding.componentType + " has no operation \"" + binding.operation + "\"" +
                       didYouMean(binding.operation, names));
      return;
    }
    // The kind of argument is compared only now, because it depends on the operation found above.
    if (!op->accepts(binding.argument)) {
      error(where, what + " takes " + std::string(argumentKindName(op->argument)));
    }
  }

  // The keys an object may have: its own and its elements'.
  std::vector<std::string> objectKeys() const {
    // This list serves only for suggestions; object() decides which keys are accepted, so a key
    // added there must be added here too.
    std::vector<std::string> keys = {"name", "active", "components", "children"};
    for (auto& element : registry_.elementNames())
      keys.push_back(std::move(element));
    return keys;
  }

  static std::vector<std::string> fieldNames(const ComponentType& type) {
    std::vector<std::string> names;
    for (const auto& f : type.fields())
      names.push_back(f.name);
    return names;
  }

  // Every object's path in the scene, for the names a misspelt reference may have meant.
  std::vector<std::string> objectPaths() const {
    std::vector<std::string> paths;
    // A lambda cannot call itself by name, so it is held in a std::function that it captures by
    // reference.
    const std::function<void(const std::vector<ObjectData>&, const std::string&)> walk =
        [&](const std::vector<ObjectData>& level, const std::string& parent) {
          for (const auto& o : level) {
            const std::string path = joinPath(parent, o.name);
            paths.push_back(path);
            walk(o.children, path);
          }
        };
    // There is no tree to walk until the objects have been read.
    if (roots_) walk(*roots_, "");
    return paths;
  }

  static bool carries(const ObjectData& o, const ComponentType& type) {
    // A part is sought only in the list its type belongs to, and types are compared by address, so
    // both must come from the same registry entry.
    const auto& parts = type.isElement() ? o.elements : o.components;
    return std::any_of(parts.begin(), parts.end(),
                       [&](const ComponentData& part) { return part.type == &type; });
  }

  // Follows a path one name per level: "Menu/Ok" finds "Menu" among the roots, then "Ok" among its
  // children. A name missing at its level gives null, and so does an empty path, for which the
  // loop never runs.
  const ObjectData* findData(const std::string& path) const {
    std::string_view rest = path;
    const std::vector<ObjectData>* level = roots_;
    const ObjectData* at = nullptr;
    while (!rest.empty() && level) {
      const auto slash = rest.find('/');
      const std::string_view head = rest.substr(0, slash);
      // After the last name the rest becomes empty, which ends the loop with the object just
      // found.
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
      at = nullptr;
      for (const auto& o : *level) {
        if (o.name == head) {
          at = &o;
          // Among siblings with the same name the first is taken, and the search does not come
          // back to try the others.
          break;
        }
      }
      if (!at) return nullptr;
      level = &at->children;
    }
    return at;
  }

  const std::string& file_;
  const ComponentRegistry& registry_;
  const SceneExists& sceneExists_;
  const SceneNames& sceneNames_;
  Errors errors_;
  // Borrowed from the scene being read, and null until its objects are complete.
  const std::vector<ObjectData>* roots_ = nullptr;
};

}  // namespace

// Returns the scene and its errors side by side, so a caller can still use what was readable. A
// null scene means the text could not be read as a scene at all.
SceneReading readScene(std::string_view json, const std::string& fileName,
                       const ComponentRegistry& registry, const SceneExists& sceneExists,
                       const SceneNames& sceneNames) {
  SceneParser parser(fileName, registry, sceneExists, sceneNames);
  return parser.parse(json);
}

// The strict form of readScene(): a single error is enough to refuse the scene, and the caller
// gets the full list of errors instead.
Expected<std::shared_ptr<const SceneData>, Errors> parseScene(std::string_view json,
                                                              const std::string& fileName,
                                                              const ComponentRegistry& registry,
                                                              const SceneExists& sceneExists) {
  SceneReading reading = readScene(json, fileName, registry, sceneExists);
  if (!reading.errors.empty()) return Unexpected{std::move(reading.errors)};
  // A reading without a scene always carries an error, so the pointer is set once this line is
  // reached.
  return std::move(reading.scene);
}

void forEachPart(
    const SceneData& scene,
    const std::function<void(const std::string& objectPath, const ComponentData& part)>& visit) {
  // The empty parent path makes the paths start at the root objects' names, the same form that
  // references in the file use.
  eachPart(scene.objects, "", visit);
}

}  // namespace engine
