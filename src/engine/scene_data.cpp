#include "engine/scene_data.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

namespace engine {

namespace {

// Whether an integer of the file fits the engine's 32-bit integers.
bool fitsInt(const nlohmann::json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::numeric_limits<int>::max();
  const auto n = v.get<std::int64_t>();
  return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

using nlohmann::json;

// Reads one scene file into SceneData, collecting every error with the file, the object path
// and the key; references are checked once the whole tree is read.
class SceneParser {
 public:
  SceneParser(const std::string& file, const ComponentRegistry& registry)
      : file_(file), registry_(registry) {}

  SceneParseResult parse(std::string_view text) {
    json doc;
    try {
      doc = json::parse(text);
    } catch (const json::parse_error& e) {
      return fail(file_ + ": malformed JSON: " + e.what());
    }
    auto scene = std::make_shared<SceneData>();
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
      return fail(file_ + ": expected an object with an \"objects\" list");
    }
    for (const auto& [key, value] : doc.items()) {
      if (key != "objects") error("", "unknown key \"" + key + "\"");
    }
    for (const auto& o : doc["objects"]) {
      scene->objects.push_back(object(o, ""));
    }
    roots_ = &scene->objects;
    for (const auto& check : deferred_)
      check();
    if (!errors_.empty()) return {nullptr, std::move(errors_)};
    return {std::move(scene), {}};
  }

 private:
  SceneParseResult fail(std::string message) {
    errors_.push_back(std::move(message));
    return {nullptr, std::move(errors_)};
  }

  void error(const std::string& where, const std::string& what) {
    errors_.push_back(file_ + ": " + (where.empty() ? std::string() : where + ": ") + what);
  }

  static std::string describe(const json& j) {
    std::string s = j.dump();
    return s.size() > 40 ? s.substr(0, 40) + "..." : s;
  }

  ObjectData object(const json& j, const std::string& parentPath) {
    ObjectData data;
    if (!j.is_object()) {
      error(parentPath, "an object entry must be a JSON object, not " + describe(j));
      return data;
    }
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
      error(parentPath, "an object needs a non-empty \"name\"");
      return data;
    }
    data.name = j["name"];
    const std::string path = parentPath.empty() ? data.name : parentPath + "/" + data.name;
    if (data.name.find('/') != std::string::npos) error(path, "a name must not contain \"/\"");
    for (const auto& [key, value] : j.items()) {
      if (key == "name") continue;
      if (key == "active") {
        if (value.is_boolean()) {
          data.active = value;
        } else {
          error(path, "\"active\" must be true or false");
        }
      } else if (key == "camera") {
        data.camera = camera(value, path);
      } else if (key == "image") {
        data.image = image(value, path);
      } else if (key == "text") {
        data.text = text(value, path);
      } else if (key == "button") {
        data.button = button(value, path);
      } else if (key == "rect") {
        data.rect = rect(value, path);
      } else if (key == "components") {
        if (!value.is_array()) {
          error(path, "\"components\" must be a list");
          continue;
        }
        for (const auto& c : value) {
          if (auto cd = component(c, path)) data.components.push_back(std::move(*cd));
        }
      } else if (key == "children") {
        if (!value.is_array()) {
          error(path, "\"children\" must be a list");
          continue;
        }
        for (const auto& c : value)
          data.children.push_back(object(c, path));
      } else {
        error(path, "unknown key \"" + key + "\"");
      }
    }
    return data;
  }

  // Checks that `j` is an object whose keys are all in `allowed`.
  bool keys(const json& j, const std::string& where,
            std::initializer_list<std::string_view> allowed) {
    if (!j.is_object()) {
      error(where, "expected a JSON object, not " + describe(j));
      return false;
    }
    for (const auto& [key, value] : j.items()) {
      if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
        error(where, "unknown key \"" + key + "\"");
      }
    }
    return true;
  }

  void color(const json& j, const std::string& where, Color& out) {
    if (!j.is_string() || !parseHtmlColor(j.get<std::string>(), out)) {
      error(where, "a colour must be a text like \"#RRGGBBAA\", not " + describe(j));
    }
  }

  void vec2(const json& j, const std::string& where, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
      error(where, "expected two numbers [x, y], not " + describe(j));
      return;
    }
    out = {j[0].get<float>(), j[1].get<float>()};
  }

  Camera camera(const json& j, const std::string& path) {
    Camera c;
    if (keys(j, path + " camera", {"background"}) && j.contains("background")) {
      color(j["background"], path + " camera.background", c.background);
    }
    return c;
  }

  Image image(const json& j, const std::string& path) {
    Image im;
    if (!keys(j, path + " image", {"color", "picture"})) return im;
    if (j.contains("color")) color(j["color"], path + " image.color", im.color);
    if (j.contains("picture")) {
      if (j["picture"].is_string()) {
        im.picture.name = j["picture"];
      } else if (!j["picture"].is_null()) {
        error(path + " image.picture", "a picture must be a name");
      }
    }
    return im;
  }

  Text text(const json& j, const std::string& path) {
    Text t;
    if (!keys(j, path + " text", {"text", "color", "fontSize", "align"})) return t;
    if (j.contains("text")) {
      if (j["text"].is_string()) {
        t.text = j["text"];
      } else {
        error(path + " text.text", "must be a text");
      }
    }
    if (j.contains("color")) color(j["color"], path + " text.color", t.color);
    if (j.contains("fontSize")) {
      if (j["fontSize"].is_number_integer() && fitsInt(j["fontSize"]) &&
          j["fontSize"].get<int>() > 0) {
        t.fontSize = j["fontSize"];
      } else {
        error(path + " text.fontSize", "must be a positive integer");
      }
    }
    if (j.contains("align")) {
      const std::string a = j["align"].is_string() ? j["align"].get<std::string>() : "";
      if (a == "left") {
        t.align = TextAlign::Left;
      } else if (a == "center") {
        t.align = TextAlign::Center;
      } else if (a == "right") {
        t.align = TextAlign::Right;
      } else {
        error(path + " text.align", "must be \"left\", \"center\" or \"right\"");
      }
    }
    return t;
  }

  RectLayout rect(const json& j, const std::string& path) {
    RectLayout r;
    if (!keys(j, path + " rect", {"anchorMin", "anchorMax", "offsetMin", "offsetMax", "pivot"})) {
      return r;
    }
    const std::pair<const char*, Vec2*> parts[] = {{"anchorMin", &r.anchorMin},
                                                   {"anchorMax", &r.anchorMax},
                                                   {"offsetMin", &r.offsetMin},
                                                   {"offsetMax", &r.offsetMax},
                                                   {"pivot", &r.pivot}};
    for (const auto& [key, out] : parts) {
      if (j.contains(key)) vec2(j[key], path + " rect." + key, *out);
    }
    return r;
  }

  Button button(const json& j, const std::string& path) {
    Button b;
    if (!keys(j, path + " button", {"interactable", "onClick"})) return b;
    if (j.contains("interactable")) {
      if (j["interactable"].is_boolean()) {
        b.interactable = j["interactable"];
      } else {
        error(path + " button.interactable", "must be true or false");
      }
    }
    if (!j.contains("onClick")) return b;
    if (!j["onClick"].is_array()) {
      error(path + " button.onClick", "must be a list");
      return b;
    }
    for (const auto& l : j["onClick"]) {
      const std::string where = path + " button.onClick";
      if (!keys(l, where, {"object", "component", "operation", "argument"})) continue;
      ButtonBinding binding;
      if (!l.contains("object") || !l["object"].is_string() || !l.contains("component") ||
          !l["component"].is_string() || !l.contains("operation") || !l["operation"].is_string()) {
        error(where, "a listener needs \"object\", \"component\" and \"operation\" texts");
        continue;
      }
      binding.objectPath = l["object"];
      binding.componentType = l["component"];
      binding.operation = l["operation"];
      if (l.contains("argument")) {
        if (l["argument"].is_number_integer() && !fitsInt(l["argument"])) {
          error(where, "an integer argument must be a 32-bit integer, not " + l["argument"].dump());
        } else if (l["argument"].is_number_integer()) {
          binding.argument = l["argument"].get<int>();
        } else if (l["argument"].is_string()) {
          binding.argument = l["argument"].get<std::string>();
        } else {
          error(where, "an argument must be an integer or a text");
        }
      }
      b.onClick.push_back(binding);
      deferred_.push_back([this, where, binding] { checkBinding(where, binding); });
    }
    return b;
  }

  void checkBinding(const std::string& where, const ButtonBinding& binding) {
    const std::string what = binding.componentType + "." + binding.operation;
    const ObjectData* target = findData(binding.objectPath);
    if (!target) {
      error(where, what + ": no object \"" + binding.objectPath + "\" in the scene");
      return;
    }
    const ComponentType* type = registry_.find(binding.componentType);
    if (!type) {
      error(where, "unknown component type \"" + binding.componentType + "\"");
      return;
    }
    const bool present = std::any_of(target->components.begin(), target->components.end(),
                                     [&](const ComponentData& c) { return c.type == type; });
    if (!present) {
      error(where, what + ": \"" + binding.objectPath + "\" has no " + binding.componentType);
      return;
    }
    const OperationDescription* op = type->operation(binding.operation);
    if (!op) {
      error(where, binding.componentType + " has no operation \"" + binding.operation + "\"");
      return;
    }
    const bool fits =
        (op->argument == ArgumentKind::Integer && std::holds_alternative<int>(binding.argument)) ||
        (op->argument == ArgumentKind::Text &&
         std::holds_alternative<std::string>(binding.argument)) ||
        (op->argument == ArgumentKind::None &&
         std::holds_alternative<std::monostate>(binding.argument));
    if (!fits) {
      const char* wanted = op->argument == ArgumentKind::Integer ? "an integer argument"
                           : op->argument == ArgumentKind::Text  ? "a text argument"
                                                                 : "no argument";
      error(where, what + " takes " + std::string(wanted));
    }
  }

  std::optional<ComponentData> component(const json& j, const std::string& path) {
    if (!keys(j, path, {"type", "enabled", "fields"})) return std::nullopt;
    if (!j.contains("type") || !j["type"].is_string()) {
      error(path, "a component needs a \"type\"");
      return std::nullopt;
    }
    const std::string typeName = j["type"];
    ComponentData data;
    data.type = registry_.find(typeName);
    if (!data.type) {
      error(path, "unknown component type \"" + typeName + "\"");
      return std::nullopt;
    }
    if (j.contains("enabled")) {
      if (j["enabled"].is_boolean()) {
        data.enabled = j["enabled"];
      } else {
        error(path + " " + typeName, "\"enabled\" must be true or false");
      }
    }
    if (!j.contains("fields")) return data;
    if (!j["fields"].is_object()) {
      error(path + " " + typeName, "\"fields\" must be a JSON object");
      return data;
    }
    for (const auto& [name, value] : j["fields"].items()) {
      const std::string where = path + " " + typeName + "." + name;
      const FieldDescription* field = data.type->field(name);
      if (!field) {
        error(path + " " + typeName, "unknown field \"" + name + "\"");
        continue;
      }
      if (auto v = fieldValue(*field, value, where)) data.fields.emplace_back(field, std::move(*v));
    }
    return data;
  }

  std::optional<SceneFieldValue> fieldValue(const FieldDescription& field, const json& v,
                                            const std::string& where) {
    auto wrong = [&] {
      error(where, "expected a " + std::string(fieldKindName(field.kind)) + ", not " + describe(v));
      return std::nullopt;
    };
    switch (field.kind) {
      case FieldKind::Text:
      case FieldKind::SceneName:
      case FieldKind::Picture:
        if (!v.is_string()) return wrong();
        return SceneFieldValue(v.get<std::string>());
      case FieldKind::Integer:
        if (!v.is_number_integer()) return wrong();
        if (!fitsInt(v)) {
          error(where, "expected a 32-bit integer, not " + v.dump());
          return std::nullopt;
        }
        return SceneFieldValue(v.get<long long>());
      case FieldKind::Float:
        if (!v.is_number()) return wrong();
        return SceneFieldValue(v.get<double>());
      case FieldKind::Bool:
        if (!v.is_boolean()) return wrong();
        return SceneFieldValue(v.get<bool>());
      case FieldKind::TextList:
      case FieldKind::PictureList: {
        if (!v.is_array()) return wrong();
        std::vector<std::string> items;
        for (const auto& item : v) {
          if (!item.is_string()) return wrong();
          items.push_back(item);
        }
        return SceneFieldValue(std::move(items));
      }
      case FieldKind::ObjectRefList:
      case FieldKind::ImageRefList: {
        if (!v.is_array()) return wrong();
        std::vector<ObjectPath> items;
        for (const auto& item : v) {
          if (!item.is_string() && !item.is_null()) return wrong();
          items.push_back(reference(field, item, where));
        }
        return SceneFieldValue(std::move(items));
      }
      default:
        if (!v.is_string() && !v.is_null()) return wrong();
        return SceneFieldValue(reference(field, v, where));
    }
  }

  ObjectPath reference(const FieldDescription& field, const json& v, const std::string& where) {
    if (v.is_null()) return {};
    ObjectPath p{v.get<std::string>()};
    deferred_.push_back([this, &field, p, where] { checkReference(field, p, where); });
    return p;
  }

  void checkReference(const FieldDescription& field, const ObjectPath& p,
                      const std::string& where) {
    const ObjectData* target = findData(p.path);
    if (!target) {
      error(where, "no object \"" + p.path + "\" in the scene");
      return;
    }
    auto missing = [&](const char* element) {
      error(where, "object \"" + p.path + "\" has no " + element);
    };
    switch (field.kind) {
      case FieldKind::CameraRef:
        if (!target->camera) missing("camera");
        break;
      case FieldKind::ImageRef:
      case FieldKind::ImageRefList:
        if (!target->image) missing("image");
        break;
      case FieldKind::TextRef:
        if (!target->text) missing("text");
        break;
      case FieldKind::ButtonRef:
        if (!target->button) missing("button");
        break;
      case FieldKind::RectRef:
        if (!target->rect) missing("rect");
        break;
      case FieldKind::ComponentRef: {
        const bool found =
            std::any_of(target->components.begin(), target->components.end(),
                        [&](const ComponentData& c) { return field.accepts(*c.type); });
        if (!found) missing("component of the field's type");
        break;
      }
      default:
        break;
    }
  }

  const ObjectData* findData(const std::string& path) const {
    std::string_view rest = path;
    const std::vector<ObjectData>* level = roots_;
    const ObjectData* at = nullptr;
    while (!rest.empty() && level) {
      const auto slash = rest.find('/');
      const std::string_view head = rest.substr(0, slash);
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
      at = nullptr;
      for (const auto& o : *level) {
        if (o.name == head) {
          at = &o;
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
  std::vector<std::string> errors_;
  std::vector<std::function<void()>> deferred_;
  const std::vector<ObjectData>* roots_ = nullptr;
};

}  // namespace

SceneParseResult parseScene(std::string_view json, const std::string& fileName,
                            const ComponentRegistry& registry) {
  SceneParser parser(fileName, registry);
  auto result = parser.parse(json);
  if (result.scene) {
    auto named = std::const_pointer_cast<SceneData>(result.scene);
    named->name = std::filesystem::path(fileName).stem().string();
  }
  return result;
}

}  // namespace engine
