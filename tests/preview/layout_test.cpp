// The default app's layout holds on every device profile: in every scene, and on every screen of
// the typical road (each tip of the guide among them), no text overflows its box, no control
// overlaps another and nothing that matters lies under a cutout or a system bar.
#include "preview/layout_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "host/desktop_device.h"
#include "render/resources.h"
#include "world/content_check.h"
#include "world/device_profiles.h"
#include "world/runner.h"
#include "world/script.h"
#include "world/world.h"

namespace {

std::filesystem::path defaultContent() {
  return std::filesystem::path(std::getenv("COMPANION_SOURCE_DIR")) / "content";
}

render::Font contentFont() {
  auto font = render::Font::fromFile(defaultContent() / render::kFontFile);
  if (!font) throw std::runtime_error(font.error().message);
  return std::move(font).value();
}

preview::CheckedScreen screenOf(const cli::DeviceProfile& profile) {
  return preview::CheckedScreen{profile.width, profile.height, profile.safeArea()};
}

// A world of the default app on the profile's screen.
cli::WorldOptions onDevice() {
  cli::WorldOptions options;
  options.content = defaultContent();
  options.seed = 3;
  return options;
}

// Every problem, with the profile and the screen it was found on, one a line.
void note(const std::vector<std::string>& found, const std::string& where, std::string& problems) {
  for (const auto& p : found)
    problems += where + ": " + p + "\n";
}

TEST(Layout, HoldsInEverySceneOnEveryDevice) {
  const render::Font font = contentFont();
  std::string problems;
  for (const auto& profile : cli::deviceProfiles()) {
    cli::World world(onDevice());
    world.setScreen(profile.width, profile.height, profile.safeArea());
    ASSERT_TRUE(world.start());
    const std::vector<std::string> scenes = world.scenes().sceneNames();
    ASSERT_FALSE(scenes.empty());
    for (const auto& scene : scenes) {
      world.runtime()->loadScene(scene);
      world.wait(1.0);
      ASSERT_EQ(world.runtime()->activeSceneName(), scene);
      note(preview::layoutProblems(*world.runtime(), screenOf(profile), font),
           std::string(profile.name) + " " + scene, problems);
    }
  }
  EXPECT_EQ(problems, "");
}

// Dialogs and overlays come and go without a scene change: the layout is checked after every
// step of every scenario.
TEST(Layout, HoldsAfterEveryStepOfEveryScenarioOnEveryDevice) {
  const render::Font font = contentFont();
  const auto folder = std::filesystem::path(std::getenv("COMPANION_SOURCE_DIR")) / "scenarios";
  std::set<std::string> problems;
  int scenarios = 0;
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(file.path());
    std::stringstream text;
    text << in.rdbuf();
    const auto script = cli::parseScript(text.str(), file.path().filename().string());
    ASSERT_TRUE(script) << file.path();
    ++scenarios;
    for (const auto& profile : cli::deviceProfiles()) {
      cli::World world(onDevice());
      world.setScreen(profile.width, profile.height, profile.safeArea());
      std::ostringstream trace, errors;
      cli::Runner runner(world, trace, errors);
      runner.begin();
      for (const auto& c : script->commands) {
        // The scenario tests check what the trace says; here only the screens count.
        if (cli::verbUse(c.verb) == cli::VerbUse::Check) continue;
        ASSERT_TRUE(runner.step(c))
            << script->file << ":" << c.line << " on " << profile.name << ": " << errors.str();
        if (!world.runtime()) continue;
        for (const auto& p : preview::layoutProblems(*world.runtime(), screenOf(profile), font))
          problems.insert(std::string(profile.name) + " " + world.runtime()->activeSceneName() +
                          ": " + p);
      }
      runner.end();
    }
  }
  EXPECT_GE(scenarios, 10);
  std::string found;
  for (const auto& p : problems)
    found += p + "\n";
  EXPECT_EQ(found, "");
}

// The check finds what it looks for: a text too long for its box, two buttons on one spot, a
// button under the notch.
TEST(Layout, FindsAnOverflowAnOverlapAndAControlUnderTheNotch) {
  const render::Font font = contentFont();
  cli::World world(onDevice());
  ASSERT_TRUE(world.start());
  world.runtime()->loadScene("RobloxFinal");
  world.wait(1.0);
  engine::Runtime& app = *world.runtime();
  engine::Object* play = app.find("Canvas/SafePanel/Play");
  engine::Object* rate = app.find("Canvas/SafePanel/Rate");
  engine::Object* label = app.find("Canvas/SafePanel/Play/Label");
  ASSERT_NE(play, nullptr);
  ASSERT_NE(rate, nullptr);
  ASSERT_NE(label, nullptr);
  const cli::DeviceProfile& phone = cli::deviceProfiles().front();
  EXPECT_THAT(preview::layoutProblems(app, screenOf(phone), font), testing::IsEmpty());

  *rate->rect = *play->rect;
  label->text->text = "Play now, and then some more, and more and more, until it no longer fits";
  // The screen's safe area shrunk under the panel, which kept the anchors it fitted.
  preview::CheckedScreen notched = screenOf(phone);
  notched.safeArea.height -= 1200.0f;
  const std::vector<std::string> found = preview::layoutProblems(app, notched, font);
  EXPECT_THAT(found, testing::Contains(testing::HasSubstr(": the button overlaps ")));
  EXPECT_THAT(found, testing::Contains(testing::StartsWith(
                         "Canvas/SafePanel/Play/Label: the text \"Play now, and then")));
  EXPECT_THAT(found, testing::Contains(testing::StartsWith(
                         "Canvas/SafePanel/Play: the button reaches outside the safe area (top)")));
}

}  // namespace
