// Scene files by name from the scenes folder, parsed once.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/scene_data.h"

namespace engine {

SceneLibrary::SceneLibrary(std::filesystem::path folder, const ComponentRegistry& registry)
    : folder_(std::move(folder)), registry_(registry) {}

namespace {

bool readFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return static_cast<bool>(in) || in.eof();
}

bool validSceneName(const std::string& name) {
  // Scene names come from data; they never reach outside the scenes folder.
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name != "." && name != ".." && name != "manifest";
}

}  // namespace

std::shared_ptr<const SceneData> SceneLibrary::get(const std::string& name,
                                                   std::vector<std::string>& errors) {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;
  if (!validSceneName(name)) {
    errors.push_back("\"" + name + "\" is not a scene name");
    return nullptr;
  }
  const std::string file = name + ".json";
  std::string text;
  if (!readFile(folder_ / file, text)) {
    errors.push_back("no scene \"" + name + "\" (" + (folder_ / file).string() + " is missing)");
    return nullptr;
  }
  auto result = parseScene(text, file, registry_);
  if (!result.scene) {
    errors.insert(errors.end(), result.errors.begin(), result.errors.end());
    return nullptr;
  }
  cache_.emplace(name, result.scene);
  return result.scene;
}

std::size_t SceneLibrary::preload() {
  std::size_t parsed = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    if (!entry.is_regular_file(ec) || entry.path().extension() != ".json") continue;
    const std::string name = entry.path().stem().string();
    if (!validSceneName(name) || cache_.contains(name)) continue;
    std::vector<std::string> ignored;
    if (get(name, ignored)) ++parsed;
  }
  return parsed;
}

std::string SceneLibrary::firstScene(std::string& error) const {
  std::string text;
  if (!readFile(folder_ / "manifest.json", text)) {
    error = (folder_ / "manifest.json").string() + " is missing";
    return {};
  }
  try {
    const auto doc = nlohmann::json::parse(text);
    if (doc.is_object() && doc.contains("first") && doc["first"].is_string()) {
      return doc["first"].get<std::string>();
    }
    error = "manifest.json: expected {\"first\": SCENE NAME}";
  } catch (const nlohmann::json::parse_error& e) {
    error = std::string("manifest.json: malformed JSON: ") + e.what();
  }
  return {};
}

}  // namespace engine
