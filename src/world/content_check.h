#pragma once

#include <filesystem>
#include <string>

#include "engine/component_type.h"
#include "engine/expected.h"
#include "engine/scene_data.h"
#include "host/folder_assets.h"

namespace cli {

// Every component type of the app, as the world registers them.
void registerAppTypes(engine::ComponentRegistry& registry);

// The scenes of an app's content folder over every component type of the app: what the content
// check reads, and then the world runs, so that a run parses each scene once. They are read
// through the content folder's assets, as every file of the content is.
struct AppScenes {
  explicit AppScenes(const std::filesystem::path& content);
  AppScenes(const AppScenes&) = delete;
  AppScenes& operator=(const AppScenes&) = delete;

  host::FolderAssets assets;
  engine::ComponentRegistry registry;
  engine::SceneLibrary library;
};

// Checks an app's content folder ahead of any run, for everything the app would otherwise find
// only when it gets there: the manifest and its first scene; every scene's types, fields,
// operations, references and the scenes its fields name (the scene parser's checks); the fields
// the app needs set; the pictures that images and picture fields name (pictures/NAME.png); the
// packed assets that install buttons name (assets/NAME). One line per problem,
// "FILE: OBJECT Type.field: what is wrong", with a "did you mean" for a misspelt name.
engine::Errors checkContent(const std::filesystem::path& content);
// The same, reading the scenes through `scenes` (of the same content folder), which keeps them.
engine::Errors checkContent(const std::filesystem::path& content, AppScenes& scenes);

// What the content check warns of: what lets the app run, but fails when the app gets there. A
// packed asset larger than the app reads (platform::kMaxPackedAssetBytes), whose install fails:
// "assets/NAME: larger than its limit of <limit> bytes (<size> bytes): installing it fails".
engine::Errors contentWarnings(const platform::Assets& content);

// The same, and the typical road's script: its file when there is one (which must be a regular
// file of a script's size), and the built-in copy.
engine::Errors checkContentAndRoad(const std::filesystem::path& content,
                                   const std::filesystem::path& roadFile);

}  // namespace cli
