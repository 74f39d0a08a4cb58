#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "preview/window.h"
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
};

// The preview's hold on a world with a running app: the app moves on in whole frames at its
// frame rate, so that a session is made of the same frames as its replay; each input the window
// passes on is traced, as the headless runner traces a script's, and followed by the recorder.
class PreviewSession : public preview::PreviewTarget {
 public:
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

 private:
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
};

}  // namespace cli
