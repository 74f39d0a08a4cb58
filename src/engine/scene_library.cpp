// Scenes by name from the app's scene files, parsed once.
#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/closest_name.h"
#include "engine/json_document.h"
#include "engine/scene_data.h"

namespace engine {

namespace {

// Refusing "manifest" keeps SceneLibrary::read from parsing manifest.json as a scene, since the
// manifest lies in the same folder under the same extension.
bool validSceneName(std::string_view name) {
  // Scene names come from data; they never reach outside the scenes folder.
  return !name.empty() && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name != "." && name != ".." &&
         name != "manifest";
}

constexpr std::string_view kSceneExtension = ".json";

class FolderSceneFiles final : public SceneFiles {
 public:
  explicit FolderSceneFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

  std::vector<std::string> names() const override { return regularFilesIn(folder_.string()); }
  // A name counts as present when a size can be had for it as a regular file.
  bool contains(const std::string& name) const override {
    return regularFileSize((folder_ / name).string()).hasValue();
  }
  Expected<std::string, FileError> read(const std::string& name, std::size_t limit) const override {
    return readRegularFile<std::string>((folder_ / name).string(), limit);
  }

 private:
  std::filesystem::path folder_;
};

}  // namespace

std::unique_ptr<const SceneFiles> folderSceneFiles(std::filesystem::path folder) {
  return std::make_unique<FolderSceneFiles>(std::move(folder));
}

// The registry is held by reference and must outlive the library; the files are owned.
SceneLibrary::SceneLibrary(std::unique_ptr<const SceneFiles> files,
                           const ComponentRegistry& registry)
    : files_(std::move(files)), registry_(registry) {}

SceneLibrary::SceneLibrary(std::filesystem::path folder, const ComponentRegistry& registry)
    : SceneLibrary(folderSceneFiles(std::move(folder)), registry) {}

// A reading with errors may still carry a partial scene; it is dropped here, so a caller gets
// either a complete scene or the errors.
Expected<std::shared_ptr<const SceneData>, Errors> SceneLibrary::get(const std::string& name) {
  SceneReading reading = read(name);
  if (!reading.errors.empty()) return Unexpected{std::move(reading.errors)};
  return std::move(reading.scene);
}

SceneReading SceneLibrary::read(const std::string& name) {
  // A hit needs no error list, because only readings without errors are stored. Callers share the
  // one parsed scene.
  if (auto it = cache_.find(name); it != cache_.end()) return {it->second, {}};
  // The name is checked before a file name is made from it.
  if (!validSceneName(name)) return {nullptr, Errors{"\"" + name + "\" is not a scene name"}};
  const std::string file = name + std::string(kSceneExtension);
  auto text = files_->read(file, kMaxSceneFileBytes);
  if (!text) {
    return {nullptr, Errors{"no scene \"" + name + "\" (" + text.error().message + ")" +
                            didYouMean(name, sceneNames())}};
  }
  // Both callbacks look only at names and never parse, so two scenes that name each other can be
  // read without recursion.
  SceneReading reading = readScene(
      *text, file, registry_, [this](std::string_view n) { return contains(n); },
      [this] { return sceneNames(); });
  // A reading with errors is not stored, so the next request reads the file again and reports its
  // errors again.
  if (reading.errors.empty()) cache_.emplace(name, reading.scene);
  return reading;
}

// A file that exists but has errors still counts here. The cache is asked first, which spares the
// file lookup.
bool SceneLibrary::contains(std::string_view name) const {
  if (cache_.find(name) != cache_.end()) return true;
  return validSceneName(name) && files_->contains(std::string(name) + std::string(kSceneExtension));
}

std::vector<std::string> SceneLibrary::sceneNames() const {
  std::vector<std::string> scenes;
  for (const std::string& file : files_->names()) {
    if (!file.ends_with(kSceneExtension)) continue;
    // "Loading.json" is cut to "Loading"; a file named just ".json" leaves an empty name, which
    // validSceneName refuses.
    std::string name = file.substr(0, file.size() - kSceneExtension.size());
    // The manifest names the first scene and is no scene itself.
    if (validSceneName(name) && name != "manifest") scenes.push_back(std::move(name));
  }
  // Cutting the extension can change the order: "A-b.json" sorts before "A.json", but "A" sorts
  // before "A-b".
  std::sort(scenes.begin(), scenes.end());
  return scenes;
}

// Scenes already cached are skipped and not counted, so a second call answers only what it newly
// parsed.
std::size_t SceneLibrary::preload() {
  std::size_t parsed = 0;
  for (const std::string& name : sceneNames()) {
    if (cache_.contains(name)) continue;
    if (get(name)) ++parsed;
  }
  return parsed;
}

// The map's key order makes the result sorted by scene name.
std::vector<std::shared_ptr<const SceneData>> SceneLibrary::parsed() const {
  std::vector<std::shared_ptr<const SceneData>> scenes;
  for (const auto& [name, scene] : cache_)
    scenes.push_back(scene);
  return scenes;
}

// Reads the manifest on each call, straight from the files, and does not check that the scene it
// names exists.
Expected<std::string> SceneLibrary::firstScene() const {
  auto text = files_->read("manifest.json", kMaxSceneFileBytes);
  if (!text) return Unexpected{Error{std::move(text).error().message}};
  const auto doc = TRY(parseJsonDocument(*text, "manifest.json"));
  // The order matters: indexing a const JSON object needs the key to be there, so contains comes
  // before the lookup.
  if (doc.is_object() && doc.contains("first") && doc["first"].is_string()) {
    return doc["first"].get<std::string>();
  }
  return Unexpected{Error{"manifest.json: expected {\"first\": SCENE NAME}"}};
}

}  // namespace engine
