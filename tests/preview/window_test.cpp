#include "preview/window.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "content_font.h"
#include "host/folder_assets.h"
#include "host/screen/simulated_screen.h"
#include "recorder.h"
#include "screen/layout.h"
#include "sdl_events.h"
#include "support/test_runtime.h"
#include "virtual_display.h"

namespace {

using previewtest::Heard;
using previewtest::pushClick;
using previewtest::pushFocus;
using previewtest::pushKey;
using previewtest::pushMotion;
using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;

using Clock = std::chrono::steady_clock;

bool heard(engine::Runtime& runtime, const std::string& line) {
  for (const auto& l : runtime.global<Heard>().lines) {
    if (l == line) return true;
  }
  return false;
}

// A full-screen ad that can be put up over the app; counts how often the screen asked about it.
struct AdOverTheApp : host::FullScreenAds {
  bool shown = false;
  mutable int asked = 0;
  bool adOnScreen() const override {
    ++asked;
    return shown;
  }
};

// Plays a user at the window: a click beside the button, a click on it, the back key, the back
// key under an ad and a focus change, each once the app has answered the one before; gives up at
// a deadline.
class User : public preview::PreviewTarget {
 public:
  User(engine::Runtime& app, const preview::WindowOptions& options)
      : app_(app),
        options_(options),
        geometry_(preview::windowGeometry(options)),
        screen_(options.screenWidth, options.screenHeight,
                host::SimulatedScreen::kDefaultSafeArea) {
    screen_.showApp(&app_);
    screen_.setAds(&ad);
  }
  ~User() override { screen_.setAds(nullptr); }

  engine::Runtime& runtime() override { return app_; }
  host::SimulatedScreen& screen() override { return screen_; }
  const preview::Extras& extras() override { return none; }
  preview::Extras none;
  void tapAdClose() override { ++adCloses; }
  bool finished() override { return done || timedOut; }

  void frame(double seconds) override {
    app_.frame(seconds);
    ++frames;
    if (Clock::now() > deadline) {
      timedOut = true;
      return;
    }
    switch (step_) {
      case 0:
        if (frames >= 3) {
          pushClick(geometry_.toWindowX(10), geometry_.toWindowY(10));  // on no button
          step_ = 1;
        }
        break;
      case 1:
        if (frames >= 6) {
          const screen::ScreenRect next = screen::screenRectOf(
              *app_.find("Canvas/Next"), options_.screenWidth, options_.screenHeight);
          pushClick(geometry_.toWindowX(next.x + next.width / 2),
                    geometry_.toWindowY(next.y + next.height / 2));
          step_ = 2;
        }
        break;
      case 2:
        if (app_.activeSceneName() == "Page2") {
          pushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
          step_ = 3;
        }
        break;
      case 3:
        if (heard(app_, "back")) {
          ad.shown = true;
          ad.asked = 0;
          pushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
          step_ = 4;
        }
        break;
      case 4:
        // The screen has been asked where the key goes; a few frames more for the app to act.
        if (ad.asked > 0 && ++framesUnderAd >= 5) {
          ad.shown = false;
          pushFocus(SDL_WINDOWEVENT_FOCUS_LOST);
          step_ = 5;
        }
        break;
      default:
        done = heard(app_, "unfocus");
        break;
    }
  }

  AdOverTheApp ad;
  int adCloses = 0;
  int framesUnderAd = 0;
  int frames = 0;
  bool done = false;
  bool timedOut = false;
  const Clock::time_point started = Clock::now();
  const Clock::time_point deadline = started + std::chrono::seconds(20);

 private:
  engine::Runtime& app_;
  const preview::WindowOptions& options_;
  preview::WindowGeometry geometry_;
  host::SimulatedScreen screen_;
  int step_ = 0;
};

TEST(PreviewWindow, ClicksTapButtonsEscapeIsBackUnlessAnAdIsShownAndFocusReachesTheApp) {
  previewtest::VirtualDisplay display;
  const previewtest::DisplayChoice choice = previewtest::useDisplay(display);
  ASSERT_TRUE(choice.failure.empty()) << choice.failure;
  if (!choice.skip.empty()) GTEST_SKIP() << choice.skip;

  testsupport::TestRuntime app;
  app.registry.add<previewtest::Recorder>("Recorder");
  app.scenes.scene("Page1", R"([{"name": "Cam", "camera": {"background": "#204080FF"}},
    {"name": "Canvas", "children": [
      {"name": "Rec", "components": [{"type": "Recorder"}]},
      {"name": "Next", "image": {"color": "#FFFFFFFF"},
       "button": {"onClick": [{"object": "Canvas/Rec", "component": "Recorder",
                               "operation": "Next", "argument": "Page2"}]},
       "rect": {"anchorMin": [0.25, 0.1], "anchorMax": [0.75, 0.2]},
       "children": [{"name": "Label", "text": {"text": "Next", "color": "#000000FF"}}]}]}])");
  app.scenes.scene("Page2", R"([{"name": "Cam", "camera": {"background": "#802040FF"}},
    {"name": "Rec", "components": [{"type": "Recorder"}]}])");
  app.start("Page1");

  testsupport::SceneFolder content;
  previewtest::copyAppFont(content.path());
  const preview::WindowOptions options{content.path(), 1080, 2340, 0.35f, "preview test"};
  User user(*app, options);
  alarm(60);  // a hung window ends the test binary rather than the test run
  const int status = preview::runWindow(user, options);
  alarm(0);
  const double wall = std::chrono::duration<double>(Clock::now() - user.started).count();

  EXPECT_EQ(status, 0);
  EXPECT_FALSE(user.timedOut) << "lines heard: "
                              << testing::PrintToString(app->global<Heard>().lines);
  auto lines = app->global<Heard>().lines;
  std::erase(lines, "focus");  // the window manager's own focus changes, if any
  // The second back key, under the ad, reached neither the app nor the ad's close control.
  EXPECT_THAT(lines, ElementsAre("next Page2", "back", "unfocus"));
  EXPECT_EQ(user.adCloses, 0);
  EXPECT_EQ(app->activeSceneName(), "Page2");
  // Real time, at most 60 frames a second.
  EXPECT_LE(app->time(), wall + 0.05);
  EXPECT_LE(user.frames, wall * 60 + 3);
}

// A maker at the window: the I key, the pointer over the button, and then new resources and a
// notice from the target; done once a frame with all of them was drawn.
class Maker : public preview::PreviewTarget {
 public:
  Maker(engine::Runtime& app, const preview::WindowOptions& options)
      : app_(app),
        options_(options),
        geometry_(preview::windowGeometry(options)),
        screen_(options.screenWidth, options.screenHeight,
                host::SimulatedScreen::kDefaultSafeArea) {
    screen_.showApp(&app_);
  }

  engine::Runtime& runtime() override { return app_; }
  host::SimulatedScreen& screen() override { return screen_; }
  const preview::Extras& extras() override { return none_; }
  void tapAdClose() override {}
  bool finished() override { return done || Clock::now() > deadline_; }

  void frame(double seconds) override {
    app_.frame(seconds);
    if (++frames_ == 3) {
      pushKey(SDLK_i);
      const screen::ScreenRect next = screen::screenRectOf(
          *app_.find("Canvas/Next"), options_.screenWidth, options_.screenHeight);
      pointer = {next.x + next.width / 2, next.y + next.height / 2};
      pushMotion(geometry_.toWindowX(pointer.first), geometry_.toWindowY(pointer.second));
    }
  }
  preview::PointInspection inspect(float x, float y) override {
    asked.emplace_back(x, y);
    return {"the button", screen::ScreenRect{x - 10, y - 10, 20, 20}};
  }
  std::string_view notice() override { return asked.empty() ? "" : "a problem"; }
  std::unique_ptr<render::Resources> takeResources() override {
    if (asked.empty() || given_) return nullptr;
    given_ = true;
    auto resources =
        render::Resources::fromContent(host::FolderAssets(options_.contentDir.string()));
    EXPECT_TRUE(resources);
    return resources ? std::move(resources).value() : nullptr;
  }
  void shown(std::uint64_t framesDrawn) override {
    if (!given_) {
      drawnBefore = framesDrawn;
      return;
    }
    drawnAfter = framesDrawn;
    done = true;
  }

  std::vector<std::pair<float, float>> asked;
  std::pair<float, float> pointer;
  std::uint64_t drawnBefore = 0;
  std::uint64_t drawnAfter = 0;
  bool done = false;

 private:
  engine::Runtime& app_;
  const preview::WindowOptions& options_;
  preview::WindowGeometry geometry_;
  host::SimulatedScreen screen_;
  preview::Extras none_;
  bool given_ = false;
  int frames_ = 0;
  const Clock::time_point deadline_ = Clock::now() + std::chrono::seconds(20);
};

TEST(PreviewWindow, TheInspectorAsksAboutTheScreenPointUnderThePointerAndNewResourcesAreDrawnWith) {
  previewtest::VirtualDisplay display;
  const previewtest::DisplayChoice choice = previewtest::useDisplay(display);
  ASSERT_TRUE(choice.failure.empty()) << choice.failure;
  if (!choice.skip.empty()) GTEST_SKIP() << choice.skip;

  testsupport::TestRuntime app;
  app.scenes.scene("Page1", R"([{"name": "Cam", "camera": {"background": "#204080FF"}},
    {"name": "Canvas", "children": [
      {"name": "Next", "image": {"color": "#FFFFFFFF"}, "button": {},
       "rect": {"anchorMin": [0.25, 0.1], "anchorMax": [0.75, 0.2]}}]}])");
  app.start("Page1");
  testsupport::SceneFolder content;
  previewtest::copyAppFont(content.path());
  const preview::WindowOptions options{content.path(), 1080, 2340, 0.35f, "preview test"};
  Maker maker(*app, options);
  alarm(60);
  EXPECT_EQ(preview::runWindow(maker, options), 0);
  alarm(0);
  ASSERT_TRUE(maker.done) << maker.asked.size() << " inspections";
  // A window pixel is 1 / 0.35 screen pixels: the point is the pointer's to within one.
  ASSERT_FALSE(maker.asked.empty());
  EXPECT_NEAR(maker.asked.front().first, maker.pointer.first, 1 / 0.35f);
  EXPECT_NEAR(maker.asked.front().second, maker.pointer.second, 1 / 0.35f);
  // Frames go on being drawn with the new resources, and counted on from the old ones'.
  EXPECT_GT(maker.drawnBefore, 0u);
  EXPECT_EQ(maker.drawnAfter, maker.drawnBefore + 1);
}

TEST(PreviewWindow, GeometryPutsTheScaledScreenInAPhoneFrame) {
  const preview::WindowGeometry g = preview::windowGeometry(preview::WindowOptions{});
  EXPECT_EQ(g.width - 2 * g.originX, 378);
  EXPECT_EQ(g.height - 2 * g.originY, 819);
  EXPECT_GT(g.height, g.width);
  EXPECT_FLOAT_EQ(g.toScreenX(g.toWindowX(540)), 540);
  EXPECT_FLOAT_EQ(g.toScreenY(g.toWindowY(2000)), 2000);
  // As docs/commands.md tells a click's screen pixel.
  EXPECT_EQ(g.width, 406);
  EXPECT_EQ(g.height, 891);
  EXPECT_FLOAT_EQ(g.toScreenX(203), 540);
  EXPECT_FLOAT_EQ(g.toScreenY(456), 1200);
  // Taller screens are scaled further, to the same height in the window.
  EXPECT_FLOAT_EQ(preview::fittingScale(2340), 0.35f);
  EXPECT_FLOAT_EQ(preview::fittingScale(1920), 0.35f);
  EXPECT_FLOAT_EQ(preview::fittingScale(3200) * 3200, 820.0f);
}

}  // namespace
