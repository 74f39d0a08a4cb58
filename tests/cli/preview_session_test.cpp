// A session in the preview window, recorded, replays headless to the same trace.
#include "cli/preview_session.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <sstream>

#include "host/desktop_device.h"
#include "preview/sdl_events.h"
#include "preview/virtual_display.h"
#include "screen/layout.h"
#include "world/runner.h"
#include "world/script.h"
#include "world/trace.h"
#include "world/ui_query.h"

namespace {

using Clock = std::chrono::steady_clock;

using previewtest::pushClick;
using previewtest::pushFocus;
using previewtest::pushKey;

cli::WorldOptions defaultApp() {
  cli::WorldOptions options;
  options.content = std::filesystem::path(std::getenv("COMPANION_SOURCE_DIR")) / "content";
  return options;
}

// A user at the window: starts a recording, gives consent, lets the focus go and come back,
// and ends the recording, which closes the window.
class User : public cli::PreviewSession {
 public:
  User(cli::World& world, cli::PreviewSessionOptions options, preview::WindowGeometry geometry)
      : PreviewSession(world, std::move(options)), world_(world), geometry_(geometry) {}

  void frame(double seconds) override {
    PreviewSession::frame(seconds);
    ++frames_;
    if (Clock::now() > deadline_) timedOut = true;
    const std::string& scene = runtime().activeSceneName();
    switch (step_) {
      case 0:
        if (frames_ >= 2) {
          pushKey(SDLK_r);
          step_ = 1;
        }
        break;
      case 1:
        if (scene == "GdprUpdated") {
          const auto found = cli::findTapTarget(runtime(), "Gdprok", nullptr);
          ASSERT_TRUE(found) << found.error().message;
          const engine::Object* ok = *found;
          const auto& s = world_.device().screen();
          const screen::ScreenRect r = screen::screenRectOf(*ok, s.width(), s.height());
          pushClick(geometry_.toWindowX(r.x + r.width / 2),
                    geometry_.toWindowY(r.y + r.height / 2));
          step_ = 2;
        }
        break;
      case 2:
        if (scene == "RobloxGuide0") {
          pushFocus(SDL_WINDOWEVENT_FOCUS_LOST);
          step_ = 3;
          at_ = frames_;
        }
        break;
      case 3:
        if (frames_ >= at_ + 10) {
          pushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
          pushKey(SDLK_r);
          step_ = 4;
        }
        break;
      default:
        break;
    }
  }
  void toggleRecording() override {
    PreviewSession::toggleRecording();
    if (!recording()) stopped = true;
  }
  bool finished() override { return stopped || timedOut || PreviewSession::finished(); }

  bool stopped = false;
  bool timedOut = false;

 private:
  cli::World& world_;
  preview::WindowGeometry geometry_;
  const Clock::time_point deadline_ = Clock::now() + std::chrono::seconds(30);
  int frames_ = 0;
  int at_ = 0;
  int step_ = 0;
};

TEST(PreviewSession, ARecordingReplaysToTheSameTrace) {
  previewtest::VirtualDisplay display;
  const previewtest::DisplayChoice choice = previewtest::useDisplay(display);
  ASSERT_TRUE(choice.failure.empty()) << choice.failure;
  if (!choice.skip.empty()) GTEST_SKIP() << choice.skip;
  const auto recording = std::filesystem::temp_directory_path() /
                         ("companion-recording-" + std::to_string(std::random_device()()));

  std::ostringstream previewTrace;
  {
    cli::World world(defaultApp());
    cli::Trace trace(previewTrace, {});
    trace.nameFolder(world.dataFolder(), "<data>");
    trace.nameFolder(world.content(), "<content>");
    const engine::Connection traced =
        world.journal().addListener([&trace](const host::JournalEntry& e) { trace.write(e); });
    cli::Runner(world, std::cout, std::cerr).applySettings(*cli::parseScript("probe fail\n"));
    cli::recordSeed(world);
    ASSERT_TRUE(world.start());
    preview::WindowOptions window;
    window.contentDir = world.content();
    cli::PreviewSessionOptions options;
    options.settings = {"probe fail"};
    options.recording = recording;
    User user(world, options, preview::windowGeometry(window));
    alarm(60);  // a hung window ends the test binary rather than the test run
    EXPECT_EQ(preview::runWindow(user, window), 0);
    alarm(0);
    ASSERT_FALSE(user.timedOut) << previewTrace.str();
  }
  std::ifstream in(recording);
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::remove(recording);
  EXPECT_THAT(text.str(), testing::StartsWith("# Recorded in the preview."));
  EXPECT_THAT(text.str(), testing::HasSubstr("\nprobe fail\nstart\n"));
  EXPECT_THAT(text.str(), testing::HasSubstr("# the recording begins here\n"));
  const auto script = cli::parseScript(text.str(), "recording.txt");
  ASSERT_TRUE(script) << script.error()[0] << "\n" << text.str();

  cli::World world(defaultApp());
  std::ostringstream replayTrace, errors;
  EXPECT_EQ(cli::Runner(world, replayTrace, errors).run(*script), 0) << errors.str();
  EXPECT_THAT(previewTrace.str(), testing::HasSubstr(" tap Canvas/"));
  EXPECT_THAT(previewTrace.str(), testing::HasSubstr(" focus lost\n"));
  EXPECT_EQ(replayTrace.str(), previewTrace.str()) << text.str();
}

TEST(PreviewSession, AStopSignalFinishesIt) {
  volatile std::sig_atomic_t note = 0;
  cli::WorldOptions options = defaultApp();
  options.stopSignal = &note;
  cli::World world(options);
  ASSERT_TRUE(world.start());
  cli::PreviewSession session(world, {});
  EXPECT_FALSE(session.finished());
  note = SIGTERM;
  EXPECT_TRUE(session.finished());
}

}  // namespace
