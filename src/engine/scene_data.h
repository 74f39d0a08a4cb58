#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/component_type.h"
#include "engine/expected.h"
#include "engine/scene_files.h"
#include "engine/ui.h"

namespace engine {

// A reference in scene data: a path of object names from the scene's root; empty when unset.
struct ObjectPath {
  std::string path;
};

// A field's value as a scene file gives it. Listeners keep their object paths; their targets are
// resolved when the scene is built.
using SceneFieldValue =
    std::variant<std::string, long long, double, bool, Color, Vec2, TextList, ObjectPath,
                 std::vector<ObjectPath>, std::vector<ButtonBinding>>;

// The fields a scene gives one element or component of an object.
struct ComponentData {
  const ComponentType* type = nullptr;
  bool enabled = true;  // components only
  std::vector<std::pair<const FieldDescription*, SceneFieldValue>> fields;
};

struct ObjectData {
  std::string name;
  bool active = true;
  std::vector<ComponentData> elements;  // at most one of each element type
  std::vector<ComponentData> components;
  std::vector<ObjectData> children;
};

// A parsed, checked scene: every type, field, value and reference in it is known to be valid.
struct SceneData {
  std::string name;
  std::string file;
  std::vector<ObjectData> objects;
};

// Whether a scene of the given name exists, for the check of the fields that name scenes.
using SceneExists = std::function<bool(std::string_view name)>;
// The names of the scenes that exist, for the "did you mean" of a field naming none of them.
using SceneNames = std::function<std::vector<std::string>()>;

// A scene file as far as it could be read, and every error found in it. With errors, `scene`
// holds what was valid (an object, element, component or field with an error is left out): never
// run, it lets a check report what the rest of the file names (pictures, packed assets) as well.
// Null when the file is no scene at all (malformed JSON, no "objects" list).
struct SceneReading {
  std::shared_ptr<const SceneData> scene;
  Errors errors;
};

// Reads the JSON text of a scene. Every error names the file, the object path and the field.
SceneReading readScene(std::string_view json, const std::string& fileName,
                       const ComponentRegistry& registry, const SceneExists& sceneExists,
                       const SceneNames& sceneNames = {});

// Parses the JSON text of a scene: on any error no scene results, and all of the file's errors
// are given.
Expected<std::shared_ptr<const SceneData>, Errors> parseScene(std::string_view json,
                                                              const std::string& fileName,
                                                              const ComponentRegistry& registry,
                                                              const SceneExists& sceneExists);

// Calls `visit` with every element and component of the scene and the path of its object, the
// objects in the order of the file, the elements of each before its components.
void forEachPart(
    const SceneData& scene,
    const std::function<void(const std::string& objectPath, const ComponentData& part)>& visit);

// The content check: the fields that the app needs set and that the scene leaves unset (a reference
// list counts as unset while it is empty or has an unset entry), one line each:
// "<file>: <object path> <Type>.<field>: required, but not set".
Errors unsetRequiredFields(const SceneData& scene);

// The scenes of an app, read from its scene files `<name>.json`, with a manifest naming the first
// scene (`manifest.json`: {"first": NAME}). Parsed scenes are cached, so a reload costs no parse.
// Every field that names a scene is checked to name one of the files' scenes. A file is read
// only when it is a regular file of at most kMaxSceneFileBytes.
class SceneLibrary {
 public:
  SceneLibrary(std::unique_ptr<const SceneFiles> files, const ComponentRegistry& registry);
  // Over the scene files of a folder on disk.
  SceneLibrary(std::filesystem::path folder, const ComponentRegistry& registry);

  // The scene of that name, or every reason why there is none.
  Expected<std::shared_ptr<const SceneData>, Errors> get(const std::string& name);
  // The same as a reading (SceneReading): for a file with errors, what could be read of it too.
  // Only a scene without errors is kept.
  SceneReading read(const std::string& name);
  // Reads and parses every scene file now, so that loading a scene later reads no file; answers
  // how many were parsed. A file with errors is left for its load to report.
  std::size_t preload();
  // The first scene's name from the manifest.
  Expected<std::string> firstScene() const;
  // Whether the app has a scene of that name: parsed already, or one of the files.
  bool contains(std::string_view name) const;
  // The names of the scenes the files hold, sorted (whether they parse or not).
  std::vector<std::string> sceneNames() const;
  // The scenes parsed so far (every scene without errors, once preloaded), by name; reads no
  // file.
  std::vector<std::shared_ptr<const SceneData>> parsed() const;
  const ComponentRegistry& registry() const { return registry_; }

 private:
  std::unique_ptr<const SceneFiles> files_;
  const ComponentRegistry& registry_;
  std::map<std::string, std::shared_ptr<const SceneData>, std::less<>> cache_;
};

}  // namespace engine
