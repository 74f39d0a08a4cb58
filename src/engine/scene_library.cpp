// Scene files by name from the scenes folder, parsed once.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/closest_name.h"
#include "engine/json_document.h"
#include "engine/scene_data.h"

namespace engine {

SceneLibrary::SceneLibrary(std::filesystem::path folder, const ComponentRegistry& registry)
    : folder_(std::move(folder)), registry_(registry) {}

namespace {

std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  if (!in && !in.eof()) return std::nullopt;
  return s.str();
}

bool validSceneName(std::string_view name) {
  // Scene names come from data; they never reach outside the scenes folder.
  return !name.empty() && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name != "." && name != ".." &&
         name != "manifest";
}

}  // namespace

Expected<std::shared_ptr<const SceneData>, Errors> SceneLibrary::get(const std::string& name) {
  SceneReading reading = read(name);
  if (!reading.errors.empty()) return Unexpected{std::move(reading.errors)};
  return std::move(reading.scene);
}

SceneReading SceneLibrary::read(const std::string& name) {
  if (auto it = cache_.find(name); it != cache_.end()) return {it->second, {}};
  if (!validSceneName(name)) return {nullptr, Errors{"\"" + name + "\" is not a scene name"}};
  const std::string file = name + ".json";
  const std::optional<std::string> text = readFile(folder_ / file);
  if (!text) {
    return {nullptr, Errors{"no scene \"" + name + "\" (" + (folder_ / file).string() +
                            " is missing)" + didYouMean(name, names())}};
  }
  SceneReading reading = readScene(
      *text, file, registry_, [this](std::string_view n) { return contains(n); },
      [this] { return names(); });
  if (reading.errors.empty()) cache_.emplace(name, reading.scene);
  return reading;
}

bool SceneLibrary::contains(std::string_view name) const {
  if (cache_.find(name) != cache_.end()) return true;
  std::error_code ec;
  return validSceneName(name) &&
         std::filesystem::is_regular_file(folder_ / (std::string(name) + ".json"), ec);
}

std::vector<std::string> SceneLibrary::names() const {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    const std::string name = entry.path().stem().string();
    if (entry.path().extension() == ".json" && validSceneName(name) && entry.is_regular_file(ec))
      found.push_back(name);
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::size_t SceneLibrary::preload() {
  std::size_t parsed = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    if (!entry.is_regular_file(ec) || entry.path().extension() != ".json") continue;
    const std::string name = entry.path().stem().string();
    if (!validSceneName(name) || cache_.contains(name)) continue;
    if (get(name)) ++parsed;
  }
  return parsed;
}

std::vector<std::shared_ptr<const SceneData>> SceneLibrary::parsed() const {
  std::vector<std::shared_ptr<const SceneData>> scenes;
  for (const auto& [name, scene] : cache_)
    scenes.push_back(scene);
  return scenes;
}

Expected<std::string> SceneLibrary::firstScene() const {
  const std::optional<std::string> text = readFile(folder_ / "manifest.json");
  if (!text) return Unexpected{Error{(folder_ / "manifest.json").string() + " is missing"}};
  const auto doc = TRY(parseJsonDocument(*text, "manifest.json"));
  if (doc.is_object() && doc.contains("first") && doc["first"].is_string()) {
    return doc["first"].get<std::string>();
  }
  return Unexpected{Error{"manifest.json: expected {\"first\": SCENE NAME}"}};
}

}  // namespace engine
