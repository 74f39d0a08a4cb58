#include "world/content_check.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/closest_name.h"
#include "engine/paths.h"
#include "engine/scene_data.h"
#include "host/http_request.h"
#include "phone/app_types.h"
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
  // Over the content's folder: the app reads its packed assets from there, by the one rule of
  // every read of a packed asset.
  explicit NamedFiles(const host::FolderAssets& content)
      : pictures_(namesIn(content, "pictures", ".png")),
        assetsFolder_(content.path("assets")),
        assets_(namesIn(content, "assets", "")) {}

  void check(const engine::SceneData& scene, engine::Errors& problems) const {
    engine::forEachPart(scene, [&](const std::string& path, const engine::ComponentData& part) {
      for (const auto& [field, value] : part.fields) {
        const std::string where =
            scene.file + ": " + path + " " + part.type->name() + "." + field->name;
        if (field->kind == engine::FieldKind::Picture) {
          picture(std::get<std::string>(value), where, problems);
        } else if (field->kind == engine::FieldKind::PictureList) {
          for (const auto& name : std::get<engine::TextList>(value))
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

  // A mod's install button names the packed file it installs. The app reads it from its
  // location under the packed assets, by the rule of every read of a packed asset.
  void asset(const engine::ButtonBinding& binding, const std::string& where,
             engine::Errors& problems) const {
    if (binding.componentType != "ModInstaller" || binding.operation != "InstallWorld") return;
    const auto* name = std::get_if<std::string>(&binding.argument);
    if (!name) return;
    const std::string what = where + ": ModInstaller.InstallWorld: ";
    const host::FileLocation file =
        host::resolveFileLocation(engine::joinPath(assetsFolder_, *name), assetsFolder_);
    if (!file.refusal.empty()) {
      problems.push_back(what + "the packed asset \"" + *name +
                         "\" cannot be read: " + file.refusal);
      return;
    }
    std::error_code ec;
    if (std::filesystem::is_regular_file(file.path, ec)) return;
    problems.push_back(what + "no packed asset \"" + *name + "\" (assets/" + *name + ")" +
                       engine::didYouMean(*name, assets_));
  }

  std::vector<std::string> pictures_;
  std::string assetsFolder_;
  std::vector<std::string> assets_;
};

// Whether the line of a required field left unset ("FILE: OBJECT Type.field: required, ...") is
// about a field that the file does set, to a value refused with an error of its own.
bool refusedValue(const std::string& unset, const engine::Errors& errors) {
  const std::string field = unset.substr(0, unset.rfind(": required") + 2);
  return std::any_of(errors.begin(), errors.end(),
                     [&](const std::string& e) { return e.starts_with(field); });
}

void checkScript(const std::string& text, const std::string& file, engine::Errors& problems) {
  auto script = parseScript(text, file);
  if (!script) problems.insert(problems.end(), script.error().begin(), script.error().end());
}

}  // namespace

void registerAppTypes(engine::ComponentRegistry& registry) {
  phone::registerAppTypes(registry);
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
    // A file with errors is checked as far as it could be read: one error hides no other.
    engine::SceneReading reading = library.read(name);
    problems.insert(problems.end(), reading.errors.begin(), reading.errors.end());
    if (!reading.scene) continue;
    for (auto& unset : engine::unsetRequiredFields(*reading.scene)) {
      if (!refusedValue(unset, reading.errors)) problems.push_back(std::move(unset));
    }
    files.check(*reading.scene, problems);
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
