/*
 * Reads the scenes under content/scenes through the engine's own library, with the component types
 * of four modules registered, and checks that references between scenes resolve. One pass over the
 * folder loads the scenes and gathers the scene names found in component fields. A second pass
 * then asks the library for the gathered names, so a reference may point to a scene that comes
 * later in the folder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "ads/register.h"
#include "app/register.h"
#include "engagement/register.h"
#include "engine/scene_data.h"
#include "guide/register.h"

namespace {

// Every scene of the default app reads without an error, and every scene name its components
// and the fixed roads use is a scene of the app.
TEST(DefaultContent, EveryScenePassesTheLoaderAndEveryNamedSceneExists) {
  engine::ComponentRegistry registry;
  ads::registerTypes(registry);
  app::registerTypes(registry);
  guide::registerTypes(registry);
  engagement::registerTypes(registry);
  const std::filesystem::path folder =
      std::filesystem::path(std::getenv("COMPANION_SOURCE_DIR")) / "content" / "scenes";
  engine::SceneLibrary library(folder, registry);
  std::string error;
  std::vector<std::string> named = {library.firstScene(error), "GdprUpdated", "RobloxGuide0",
                                    "NoInternet"};
  // firstScene reports failure through error, so this comes before its result is used as a name.
  ASSERT_TRUE(error.empty()) << error;
  int scenes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().stem().string();
    // The manifest lies in the same folder but is not loaded as a scene.
    if (name == "manifest") continue;
    ++scenes;
    std::vector<std::string> errors;
    auto scene = library.get(name, errors);
    ASSERT_NE(scene, nullptr) << testing::PrintToString(errors);
    // A std::function, because the lambda has to call itself by name to reach nested children.
    std::function<void(const engine::ObjectData&)> collect = [&](const engine::ObjectData& o) {
      for (const auto& c : o.components) {
        for (const auto& [field, value] : c.fields) {
          const auto* text = std::get_if<std::string>(&value);
          // get_if gives null for a value of another type, and an empty name counts as naming no
          // scene.
          if (field->kind == engine::FieldKind::SceneName && text && !text->empty()) {
            named.push_back(*text);
          }
        }
      }
      for (const auto& child : o.children)
        collect(child);
    };
    for (const auto& o : scene->objects)
      collect(o);
  }
  // With an empty folder the loop would check nothing and still pass; this floor prevents that.
  EXPECT_GE(scenes, 6);
  for (const auto& name : named) {
    std::vector<std::string> errors;
    EXPECT_NE(library.get(name, errors), nullptr) << name;
  }
}

}  // namespace
