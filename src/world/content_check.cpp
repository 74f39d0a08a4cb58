#include "world/content_check.h"

#include "ads/register.h"
#include "app/register.h"
#include "engagement/register.h"
#include "engine/closest_name.h"
#include "engine/scene_data.h"
#include "guide/register.h"
#include "world/runner.h"
#include "world/script.h"
#include "world/script_file.h"

namespace cli {

namespace {

// The names of the files in `folder` of the assets with the extension, without it ("" keeps the
// whole name).
std::vector<std::string> namesIn(const platform::Assets& assets, std::string_view folder,
                                 std::string_view extension) {
  std::vector<std::string> names;
  for (std::string& name : assets.list(folder)) {
    if (extension.empty()) {
      names.push_back(std::move(name));
    } else if (name.size() > extension.size() && name.ends_with(extension)) {
      names.push_back(name.substr(0, name.size() - extension.size()));
    }
  }
  return names;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The checks of what a parsed scene names outside itself: pictures and packed assets.
class NamedFiles {
 public:
  explicit NamedFiles(const platform::Assets& content)
      : pictures_(namesIn(content, "pictures", ".png")), assets_(namesIn(content, "assets", "")) {}

  void check(const engine::SceneData& scene, engine::Errors& problems) const {
    engine::forEachPart(scene, [&](const std::string& path, const engine::ComponentData& part) {
      for (const auto& [field, value] : part.fields) {
        const std::string where =
            scene.file + ": " + path + " " + part.type->name() + "." + field->name;
        if (field->kind == engine::FieldKind::Picture) {
          picture(std::get<std::string>(value), where, problems);
        } else if (field->kind == engine::FieldKind::PictureList) {
          for (const auto& name : std::get<std::vector<std::string>>(value))
            picture(name, where, problems);
        } else if (field->kind == engine::FieldKind::Listeners) {
          for (const auto& binding : std::get<std::vector<engine::ButtonBinding>>(value))
            asset(binding, where, problems);
        }
      }
    });
  }

 private:
  void picture(const std::string& name, const std::string& where, engine::Errors& problems) const {
    if (name.empty() || contains(pictures_, name)) return;
    problems.push_back(where + ": no picture \"" + name + "\" (pictures/" + name + ".png)" +
                       engine::didYouMean(name, pictures_));
  }

  // A mod's install button names the packed file it installs.
  void asset(const engine::ButtonBinding& binding, const std::string& where,
             engine::Errors& problems) const {
    if (binding.componentType != "ModInstaller" || binding.operation != "InstallWorld") return;
    const auto* name = std::get_if<std::string>(&binding.argument);
    if (!name || contains(assets_, *name)) return;
    problems.push_back(where + ": ModInstaller.InstallWorld: no packed asset \"" + *name +
                       "\" (assets/" + *name + ")" + engine::didYouMean(*name, assets_));
  }

  std::vector<std::string> pictures_;
  std::vector<std::string> assets_;
};

void checkScript(const std::string& text, const std::string& file, engine::Errors& problems) {
  auto script = parseScript(text, file);
  if (!script) problems.insert(problems.end(), script.error().begin(), script.error().end());
}

}  // namespace

void registerAppTypes(engine::ComponentRegistry& registry) {
  ads::registerTypes(registry);
  app::registerTypes(registry);
  guide::registerTypes(registry);
  engagement::registerTypes(registry);
}

AppScenes::AppScenes(const std::filesystem::path& content)
    : assets(content.string()), library(platform::sceneFilesIn(assets, "scenes"), registry) {
  registerAppTypes(registry);
}

engine::Errors checkContent(const std::filesystem::path& content) {
  AppScenes scenes(content);
  return checkContent(content, scenes);
}

engine::Errors checkContent(const std::filesystem::path& content, AppScenes& appScenes) {
  engine::Errors problems;
  const std::filesystem::path scenes = content / "scenes";
  std::error_code ec;
  if (!std::filesystem::is_directory(scenes, ec)) {
    return {scenes.string() +
            ": no such folder (the content folder holds scenes/, pictures/ and "
            "assets/)"};
  }
  engine::SceneLibrary& library = appScenes.library;
  const std::vector<std::string> names = library.sceneNames();
  if (auto first = library.firstScene(); !first) {
    problems.push_back(first.error().message);
  } else if (!library.contains(*first)) {
    problems.push_back("manifest.json: first: no scene \"" + *first + "\"" +
                       engine::didYouMean(*first, names));
  }
  const NamedFiles files(appScenes.assets);
  for (const auto& name : names) {
    auto scene = library.get(name);
    if (!scene) {
      problems.insert(problems.end(), scene.error().begin(), scene.error().end());
      continue;
    }
    for (auto& unset : engine::unsetRequiredFields(**scene))
      problems.push_back(std::move(unset));
    files.check(**scene, problems);
  }
  return problems;
}

engine::Errors contentWarnings(const platform::Assets& content) {
  engine::Errors warnings;
  for (const std::string& name : content.list("assets")) {
    const std::string asset = "assets/" + name;
    const auto size = content.size(asset);
    if (!size || *size <= platform::kMaxPackedAssetBytes) continue;
    warnings.push_back(asset + ": larger than its limit of " +
                       std::to_string(platform::kMaxPackedAssetBytes) + " bytes (" +
                       std::to_string(*size) + " bytes): installing it fails");
  }
  return warnings;
}

engine::Errors checkContentAndRoad(const std::filesystem::path& content,
                                   const std::filesystem::path& roadFile) {
  engine::Errors problems = checkContent(content);
  if (auto road = readRoadScript(roadFile); !road) {
    problems.push_back(road.error().message);
  } else if (*road) {
    checkScript(**road, roadFile.string(), problems);
  }
  checkScript(typicalRoadScript(), "typical-road.txt (built in)", problems);
  return problems;
}

}  // namespace cli
