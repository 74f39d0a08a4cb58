#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "preview/window.h"
#include "world/content_watch.h"
#include "world/extras_feed.h"
#include "world/session_recorder.h"
#include "world/world.h"

namespace preview {
class Screenshotter;
class ShotWriter;
}  // namespace preview

namespace cli {

struct PreviewSessionOptions {
  // Close after this many seconds of the app; 0: until the window is closed.
  double seconds = 0;
  // The script lines that set up the world, which a recording starts with.
  std::vector<std::string> settings;
  // Where the R key writes the recording, and where the S key saves screenshots.
  std::filesystem::path recording = "recording.txt";
  std::filesystem::path shots = ".";
  // Whether the session takes up changes of the content's files: not at all, looked for by a
  // thread of its own every kLookSeconds, or only when lookAtContent() is called (for tests).
  enum class Watch { Off, Thread, ByCall };
  Watch watch = Watch::Off;
};

// The preview's hold on a world with a running app: the app moves on in whole frames at its
// frame rate, so that a session is made of the same frames as its replay; each input the window
// passes on is traced, as the headless runner traces a script's, and followed by the recorder.
//
// With a watch, a change of the content's files is taken up at the next frame once it is read
// and checked, off the frame loop: each changed file is traced ("reload FILE"); a changed scene
// file restarts the app's process on the new scenes, keeping the device's data, as a script's
// `restart` does (a scene reloaded into the running process would meet the objects that earlier
// scenes left behind, the ad manager and the rate-us dialog among them, and the process's own
// state, in a state no phone reaches; a new process on new content is an update of the app); a
// changed picture or font goes to the window's drawing without a restart; a packed asset is read
// from the folder when it is installed anyway. A change that leaves the content with problems is
// not taken up: the app runs on as it was, and the problems show on standard error and in the
// window's notice until a later change is taken up.
class PreviewSession : public preview::PreviewTarget {
 public:
  static constexpr double kLookSeconds = 0.3;

  PreviewSession(World& world, PreviewSessionOptions options);
  ~PreviewSession() override;

  engine::Runtime& runtime() override { return *world_.runtime(); }
  host::SimulatedScreen& screen() override;
  void frame(double seconds) override;
  const preview::Extras& extras() override { return feed_.current(); }
  void tapAdClose() override;
  void tapAd() override;
  bool finished() override;

  screen::Touch touch(float x, float y, const engine::Object* aim) override;
  void back() override;
  void setFocus(bool focused) override;

  void toggleRecording() override;
  bool recording() const override { return recorder_.recording(); }
  void saveShot() override;
  void shown(std::uint64_t framesDrawn) override { framesDrawn_ = framesDrawn; }
  // The frames the window drew so far: frames with nothing new to show are not drawn.
  std::uint64_t framesDrawn() const { return framesDrawn_; }
  // Seconds of app time the session ran.
  double elapsed() const { return elapsed_; }
  // Waits for the screenshots still being written.
  void finishShots();

  preview::PointInspection inspect(float x, float y) override;
  std::string_view notice() override { return notice_; }
  std::unique_ptr<render::Resources> takeResources() override;
  // What the watch's thread does at each look: looks at the content's files once and, when some
  // changed, reads and checks the content (and the drawing's resources, when they changed) for
  // the next frame to take up. Reads the disk.
  void lookAtContent();

 private:
  // A change read and checked, waiting for a frame.
  struct ChangedContent {
    ContentReading reading;
    std::unique_ptr<render::Resources> resources;
    // Why the drawing's resources could not be read (an unreadable font), if so.
    std::string resourcesProblem;
  };
  void takeUpContent();
  void watchContent();
  World& world_;
  PreviewSessionOptions options_;
  ExtrasFeed feed_;
  SessionRecorder recorder_;
  // Seconds of real time not yet run as a frame.
  double unrun_ = 0.0;
  double elapsed_ = 0.0;
  int shotCount_ = 0;
  std::uint64_t framesDrawn_ = 0;
  std::unique_ptr<preview::Screenshotter> shooter_;
  std::shared_ptr<preview::ShotWriter> writer_;
  // The watch: the folder's files as last seen and the files of a change refused (the looking
  // thread's alone), the change waiting for a frame, and what the frame took up of the last one.
  std::unique_ptr<ContentWatch> contentWatch_;
  std::vector<std::string> notTakenUp_;
  std::mutex changedMutex_;
  std::optional<ChangedContent> changed_;
  std::atomic<bool> hasChanged_{false};
  std::unique_ptr<render::Resources> resources_;
  std::string notice_;
  // The looking thread, which waits on `lookWake_` between looks; last, so that it ends first.
  std::mutex lookMutex_;
  std::condition_variable lookWake_;
  bool stopLooking_ = false;
  std::thread looker_;
};

}  // namespace cli
