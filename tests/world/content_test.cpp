#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "ads/register.h"
#include "app/register.h"
#include "engagement/register.h"
#include "engine/scene_data.h"
#include "guide/register.h"

namespace {

// Every scene of the default app reads without an error (which includes that every scene its
// components name is a scene of the app), sets every field the app needs, and the scenes the
// fixed roads load exist.
TEST(DefaultContent, EveryScenePassesTheLoaderAndTheContentCheck) {
  engine::ComponentRegistry registry;
  ads::registerTypes(registry);
  app::registerTypes(registry);
  guide::registerTypes(registry);
  engagement::registerTypes(registry);
  const std::filesystem::path folder =
      std::filesystem::path(std::getenv("COMPANION_SOURCE_DIR")) / "content" / "scenes";
  engine::SceneLibrary library(folder, registry);
  auto first = library.firstScene();
  ASSERT_TRUE(first) << first.error().message;
  int scenes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().stem().string();
    if (name == "manifest") continue;
    ++scenes;
    auto scene = library.get(name);
    ASSERT_TRUE(scene) << testing::PrintToString(scene.error());
    EXPECT_THAT(engine::unsetRequiredFields(**scene), testing::IsEmpty());
  }
  EXPECT_GE(scenes, 6);
  for (const std::string& name : {first.value(), std::string("GdprUpdated"),
                                  std::string("RobloxGuide0"), std::string("NoInternet")}) {
    EXPECT_TRUE(library.contains(name)) << name;
  }
}

}  // namespace
