#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/component_type.h"
#include "engine/ui.h"

namespace engine {

// A reference in scene data: a path of object names from the scene's root; empty when unset.
struct ObjectPath {
  std::string path;
};

using SceneFieldValue = std::variant<std::string, long long, double, bool, std::vector<std::string>,
                                     ObjectPath, std::vector<ObjectPath>>;

struct ComponentData {
  const ComponentType* type = nullptr;
  bool enabled = true;
  std::vector<std::pair<const FieldDescription*, SceneFieldValue>> fields;
};

struct ObjectData {
  std::string name;
  bool active = true;
  std::optional<Camera> camera;
  std::optional<Image> image;
  std::optional<Text> text;
  std::optional<Button> button;
  std::optional<RectLayout> rect;
  std::vector<ComponentData> components;
  std::vector<ObjectData> children;
};

// A parsed, checked scene: every type, field, value and reference in it is known to be valid.
struct SceneData {
  std::string name;
  std::vector<ObjectData> objects;
};

// Parses the JSON text of a scene. Every error names the file, the object path and the field;
// on any error no scene results.
struct SceneParseResult {
  std::shared_ptr<const SceneData> scene;
  std::vector<std::string> errors;
};
SceneParseResult parseScene(std::string_view json, const std::string& fileName,
                            const ComponentRegistry& registry);

// The scenes of an app, read from `<folder>/<name>.json`, with a manifest naming the first
// scene (`<folder>/manifest.json`: {"first": NAME}). Parsed scenes are cached, so a reload costs
// no parse.
class SceneLibrary {
 public:
  SceneLibrary(std::filesystem::path folder, const ComponentRegistry& registry);

  // The scene of that name, or nullptr with the reasons in `errors`.
  std::shared_ptr<const SceneData> get(const std::string& name, std::vector<std::string>& errors);
  // Reads and parses every scene file of the folder now, so that loading a scene later reads no
  // disk; answers how many were parsed. A file with errors is left for its load to report.
  std::size_t preload();
  // The first scene's name from the manifest, or empty with the reason in `error`.
  std::string firstScene(std::string& error) const;
  const std::filesystem::path& folder() const { return folder_; }
  const ComponentRegistry& registry() const { return registry_; }

 private:
  std::filesystem::path folder_;
  const ComponentRegistry& registry_;
  std::map<std::string, std::shared_ptr<const SceneData>, std::less<>> cache_;
};

}  // namespace engine
