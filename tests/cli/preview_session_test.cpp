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
#include <thread>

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
  // Keeps its own reference to the world for the screen size, so the world has to outlive the
  // user.
  User(cli::World& world, cli::PreviewSessionOptions options, preview::WindowGeometry geometry)
      : PreviewSession(world, std::move(options)), world_(world), geometry_(geometry) {}

  // The base frame runs first, so the scene name read below is the one this frame left. The script
  // then moves on by at most one step: press r, click the consent button, drop the focus, and ten
  // frames later regain it and press r again. Input goes in as pushed SDL events, the way a real
  // window would get it.
  void frame(double seconds) override {
    PreviewSession::frame(seconds);
    ++frames_;
    // A flag and not an assertion: finished() then closes the window in the normal way, and the
    // test can print the trace.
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
          // A failed assertion returns from this frame alone; step_ stays at 1, so the lookup is
          // tried again on the next frame.
          ASSERT_TRUE(found) << found.error().message;
          const engine::Object* ok = *found;
          const auto& s = world_.device().screen();
          const screen::ScreenRect r = screen::screenRectOf(*ok, s.width(), s.height());
          // The button's rectangle is in device screen units, so its centre has to be mapped to
          // window units. With x 100 and width 40, the point mapped is 120.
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
        // Leaves frames without focus between the two events: pushed at frame 200, the return
        // comes at frame 210.
        if (frames_ >= at_ + 10) {
          pushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
          // Queued after the focus gain, so the recording still takes in the return of the focus
          // before this key ends it.
          pushKey(SDLK_r);
          step_ = 4;
        }
        break;
      default:
        break;
    }
  }
  // The base call flips the state first, so recording() tells the new one: the first r leaves
  // stopped false, the second sets it.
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
  // Counted from construction and shorter than the test's 60 second alarm, so a session whose
  // frames still run ends by itself first.
  const Clock::time_point deadline_ = Clock::now() + std::chrono::seconds(30);
  int frames_ = 0;
  int at_ = 0;
  int step_ = 0;
};

TEST(PreviewSession, ARecordingReplaysToTheSameTrace) {
  previewtest::VirtualDisplay display;
  const previewtest::DisplayChoice choice = previewtest::useDisplay(display);
  ASSERT_TRUE(choice.failure.empty()) << choice.failure;
  // A display that failed to come up fails the test, while a reason to skip merely skips it.
  if (!choice.skip.empty()) GTEST_SKIP() << choice.skip;
  // The random suffix keeps test runs on the same machine from sharing a recording.
  const auto recording = std::filesystem::temp_directory_path() /
                         ("companion-recording-" + std::to_string(std::random_device()()));

  // Declared outside the block because it is compared after the first world, its trace and the
  // user are destroyed.
  std::ostringstream previewTrace;
  {
    cli::World world(defaultApp());
    cli::Trace trace(previewTrace, {});
    // Fixed names for the folders, so that their paths cannot make this trace differ from the
    // replay's.
    trace.nameFolder(world.dataFolder(), "<data>");
    trace.nameFolder(world.content(), "<content>");
    // The listener holds a reference to trace. Declared after it, the connection is destroyed
    // before it.
    const engine::Connection traced =
        world.journal().addListener([&trace](const host::JournalEntry& e) { trace.write(e); });
    cli::Runner(world, std::cout, std::cerr).applySettings(*cli::parseScript("probe fail\n"));
    cli::recordSeed(world);
    ASSERT_TRUE(world.start());
    preview::WindowOptions window;
    window.contentDir = world.content();
    cli::PreviewSessionOptions options;
    // The same setting that was applied to the world above; the recording has to carry it ahead of
    // its start line for the replay to begin alike.
    options.settings = {"probe fail"};
    options.recording = recording;
    // The geometry comes from the same options the window is opened with, so the user's clicks
    // land where the window draws the button.
    User user(world, options, preview::windowGeometry(window));
    alarm(60);  // a hung window ends the test binary rather than the test run
    EXPECT_EQ(preview::runWindow(user, window), 0);
    // Cancels the pending alarm, which would otherwise end the process during a later test.
    alarm(0);
    ASSERT_FALSE(user.timedOut) << previewTrace.str();
  }
  std::ifstream in(recording);
  std::stringstream text;
  text << in.rdbuf();
  // Removed before the checks that follow, so that a failing one leaves no file behind.
  std::filesystem::remove(recording);
  EXPECT_THAT(text.str(), testing::StartsWith("# Recorded in the preview."));
  EXPECT_THAT(text.str(), testing::HasSubstr("\nprobe fail\nstart\n"));
  EXPECT_THAT(text.str(), testing::HasSubstr("# the recording begins here\n"));
  const auto script = cli::parseScript(text.str(), "recording.txt");
  ASSERT_TRUE(script) << script.error()[0] << "\n" << text.str();

  cli::World world(defaultApp());
  std::ostringstream replayTrace, errors;
  EXPECT_EQ(cli::Runner(world, replayTrace, errors).run(*script), 0) << errors.str();
  // Equal traces prove little if the input never arrived, so these two lines make sure that the
  // tap and the focus loss are in them.
  EXPECT_THAT(previewTrace.str(), testing::HasSubstr(" tap Canvas/"));
  EXPECT_THAT(previewTrace.str(), testing::HasSubstr(" focus lost\n"));
  EXPECT_EQ(replayTrace.str(), previewTrace.str()) << text.str();
}

TEST(PreviewSession, AStopSignalFinishesIt) {
  // The type a signal handler may write. No signal is raised here: the test sets the value itself,
  // and the session sees it through the pointer with no frame run in between.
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

// A copy of the default app's content, to change under a session; removed with the object.
struct ContentCopy {
  // path has a default initialiser, so it is set before this body runs.
  ContentCopy() {
    std::filesystem::copy(defaultApp().content, path, std::filesystem::copy_options::recursive);
  }
  ~ContentCopy() {
    // The overload with an error code reports failure without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string read(const std::string& file) const {
    std::ifstream in(path / file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Rewrites the file with the first `from` replaced, at a time of change of its own.
  void edit(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = read(file);
    const auto at = text.find(from);
    // A text that is not found ends edit() with a failure and leaves the file as it was.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    // The temporary stream is closed at the end of this statement, so the bytes are written before
    // touch() sets the time; a later write would replace that time.
    std::ofstream(path / file, std::ios::binary | std::ios::trunc) << text;
    touch(file);
  }
  void touch(const std::string& file) {
    // ticks grows with each call, so two changes in quick succession get times about a second
    // apart: now + 1 s, then now + 2 s.
    std::filesystem::last_write_time(
        path / file, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++ticks));
  }
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("companion-watched-" + std::to_string(std::random_device()()));
  int ticks = 0;
};

// The number of lines of the trace that hold `text`.
int count(const std::string& trace, const std::string& text) {
  int n = 0;
  // Each search starts one character after the last match, so the loop moves on and ends at npos.
  for (auto at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1))
    ++n;
  return n;
}

TEST(PreviewSession, TakesUpAChangedContentAndKeepsTheLastGoodOneThroughABrokenChange) {
  ContentCopy content;
  cli::WorldOptions options = defaultApp();
  options.content = content.path;
  cli::World world(options);
  std::ostringstream previewTrace;
  cli::Trace trace(previewTrace, {});
  const engine::Connection traced =
      world.journal().addListener([&trace](const host::JournalEntry& e) { trace.write(e); });
  ASSERT_TRUE(world.start());
  cli::PreviewSessionOptions watching;
  // Looks happen when the test calls lookAtContent(), so the outcome does not hang on real time.
  watching.watch = cli::PreviewSessionOptions::Watch::ByCall;
  cli::PreviewSession session(world, watching);
  const auto run = [&session](double seconds) {
    // Whole frames of a sixtieth: 0.5 seconds make 30 frames, 3.0 make 180.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
      session.frame(1.0 / 60);
  };
  // The watch gives a change once it has held still from one look to the next.
  const auto lookTwice = [&session] {
    session.lookAtContent();
    session.lookAtContent();
  };
  // Asks the world for its runtime on each call, so it also serves after a restart. An error comes
  // back as its message, which a failing matcher then prints.
  const auto title = [&world] {
    const auto shown = cli::inspect(*world.runtime(), "Canvas/SafePanel/Title");
    return shown ? *shown : shown.error().message;
  };
  run(3.0);
  ASSERT_EQ(world.runtime()->activeSceneName(), "GdprUpdated");

  // A change that breaks the content: the app runs on, and the problem is shown.
  content.edit("scenes/GdprUpdated.json", "\"fontSize\": 72", "\"fontSise\": 72");
  lookTwice();
  const std::uint64_t framesBefore = world.runtime()->frameCount();
  // Capture starts after the looks and still gets the message, since the change is acted on in the
  // frames that follow.
  testing::internal::CaptureStderr();
  run(0.5);
  const std::string refused = testing::internal::GetCapturedStderr();
  EXPECT_THAT(refused, testing::StartsWith("preview: scenes/GdprUpdated.json changed, and the "
                                           "content has 1 problem; the app runs on the content "
                                           "as it was:\nGdprUpdated.json: Canvas/SafePanel/Title "
                                           "text: unknown field \"fontSise\""));
  EXPECT_THAT(std::string(session.notice()),
              testing::StartsWith("Not reloaded: scenes/GdprUpdated.json changed, and the content "
                                  "has problems:\nGdprUpdated.json: Canvas/SafePanel/Title"));
  // All 30 frames of the half second were added to the old count, so the app neither paused nor
  // restarted.
  EXPECT_EQ(world.runtime()->frameCount(), framesBefore + 30);
  EXPECT_EQ(count(previewTrace.str(), " reload "), 0);
  EXPECT_THAT(title(), testing::HasSubstr("text=\"Your privacy\""));

  // A picture changed while the content is broken waits with it.
  std::filesystem::copy_file(content.path / "pictures/tip2.png", content.path / "pictures/tip1.png",
                             std::filesystem::copy_options::overwrite_existing);
  content.touch("pictures/tip1.png");
  lookTwice();
  testing::internal::CaptureStderr();
  run(0.5);
  // The scene was not touched again, yet it is listed: changes that were refused stay pending and
  // are named along with the new one.
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              testing::StartsWith("preview: pictures/tip1.png, scenes/GdprUpdated.json changed, "
                                  "and the content has 1 problem;"));
  // The new picture is held back as well, so the drawing gets nothing to load.
  EXPECT_EQ(session.takeResources(), nullptr);

  // Mended, with a new title: the app's process restarts on it, the device's data kept, and the
  // picture comes with it.
  content.edit("scenes/GdprUpdated.json", "\"fontSise\": 72", "\"fontSize\": 72");
  content.edit("scenes/GdprUpdated.json", "\"Your privacy\"", "\"Your data\"");
  // Both edits are made before the looks, so they arrive as one change and the broken state in
  // between is not reported.
  lookTwice();
  testing::internal::CaptureStderr();
  run(3.0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "preview: reloaded pictures/tip1.png, scenes/GdprUpdated.json\n");
  EXPECT_EQ(session.notice(), "");
  // The order matters: both reload entries come before the restarted app enters Loading.
  EXPECT_THAT(previewTrace.str(),
              testing::ContainsRegex(" reload pictures/tip1.png\n[0-9.]+ reload "
                                     "scenes/GdprUpdated.json\n[0-9.]+ scene Loading\n"));
  // The three seconds also cover the way from Loading back to this scene.
  EXPECT_EQ(world.runtime()->activeSceneName(), "GdprUpdated");
  EXPECT_THAT(title(), testing::HasSubstr("text=\"Your data\""));
  EXPECT_NE(session.takeResources(), nullptr);
  // Taking the resources hands them over once; a second call gets null until another change.
  EXPECT_EQ(session.takeResources(), nullptr);

  // A picture: the drawing's, with no restart.
  std::filesystem::copy_file(content.path / "pictures/tip3.png", content.path / "pictures/tip1.png",
                             std::filesystem::copy_options::overwrite_existing);
  content.touch("pictures/tip1.png");
  lookTwice();
  testing::internal::CaptureStderr();
  run(0.5);
  // Ends the capture and drops its text, which keeps the reload message out of the test's output.
  testing::internal::GetCapturedStderr();
  // One entry from the reload together with the scene and one from now.
  EXPECT_EQ(count(previewTrace.str(), " reload pictures/tip1.png\n"), 2);
  // Loading was entered at the first start and at the restart for the mended scene; this picture
  // adds no third.
  EXPECT_EQ(count(previewTrace.str(), " scene Loading\n"), 2);
  EXPECT_NE(session.takeResources(), nullptr);
  EXPECT_EQ(session.takeResources(), nullptr);
}

// The watch's own thread looks at the content while the frames go on, and hands a change over.
TEST(PreviewSession, ItsWatchingThreadHandsAChangeToTheFrames) {
  ContentCopy content;
  cli::WorldOptions options = defaultApp();
  options.content = content.path;
  cli::World world(options);
  std::ostringstream previewTrace;
  cli::Trace trace(previewTrace, {});
  const engine::Connection traced =
      world.journal().addListener([&trace](const host::JournalEntry& e) { trace.write(e); });
  ASSERT_TRUE(world.start());
  cli::PreviewSessionOptions watching;
  watching.watch = cli::PreviewSessionOptions::Watch::Thread;
  cli::PreviewSession session(world, watching);
  // A space after the quoted text changes the file's bytes but not the meaning of the JSON, so the
  // content still loads.
  content.edit("scenes/Mods.json", "\"PrevScene\"", "\"PrevScene\" ");
  testing::internal::CaptureStderr();
  // The looks come in real time, a few a second: frames until the change is in, or a deadline.
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  // Reaching the deadline just ends the loop; the expectation after it then fails and shows the
  // trace.
  while (previewTrace.str().find(" reload ") == std::string::npos && Clock::now() < deadline) {
    session.frame(1.0 / 60);
    // A frame moves the app's time, not the clock the watching thread goes by, so real time has to
    // pass here.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  testing::internal::GetCapturedStderr();
  EXPECT_THAT(previewTrace.str(), testing::HasSubstr(" reload scenes/Mods.json\n"));
}

}  // namespace
