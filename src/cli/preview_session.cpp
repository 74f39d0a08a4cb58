#include "cli/preview_session.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "host/desktop_device.h"
#include "host/sim_ad_sdk.h"
#include "preview/screenshotter.h"
#include "preview/shot_writer.h"
#include "world/app_inputs.h"
#include "world/back_key.h"
#include "world/input_trace.h"
#include "world/printable.h"
#include "world/script.h"

namespace cli {

namespace {

// A real-time frame that came late runs at most this many frames of the app, so that its timers
// do not leap.
constexpr int kMostFramesAtOnce = 15;

}  // namespace

PreviewSession::PreviewSession(World& world, PreviewSessionOptions options)
    : world_(world), options_(std::move(options)), feed_(world), recorder_(options_.settings) {}

PreviewSession::~PreviewSession() {
  finishShots();
}

host::SimulatedScreen& PreviewSession::screen() {
  return world_.device().screen();
}

void PreviewSession::frame(double seconds) {
  unrun_ += seconds;
  for (int i = 0; i < kMostFramesAtOnce && world_.running(); ++i) {
    const double step = 1.0 / std::max(1, world_.runtime()->frameRate());
    // Within a millionth of a frame counts as a whole one, as a scripted wait does.
    if (unrun_ < step * (1.0 - 1e-6)) return;
    unrun_ = std::max(0.0, unrun_ - step);
    world_.frame(step);
    recorder_.frame(step);
    elapsed_ += step;
  }
  unrun_ = 0.0;
}

void PreviewSession::tapAdClose() {
  // No script line closes an ad by hand: the recording notes it, for the reader.
  recorder_.input("# here the ad's close control was pressed, which a script cannot do");
  world_.ads().closeDisplayed();
}

void PreviewSession::tapAd() {
  recorder_.input("# here the ad was pressed, which a script cannot do");
  world_.ads().clickDisplayed();
}

bool PreviewSession::finished() {
  return !world_.running() || (options_.seconds > 0 && elapsed_ >= options_.seconds) ||
         world_.stopSignal() != 0;
}

screen::Touch PreviewSession::touch(float x, float y, const engine::Object* aim) {
  const screen::Touch t = screen().touch(x, y, aim);
  if (aim) {
    const std::string path = aim->path();
    traceTap(world_.journal(), path, nullptr, t);
    recorder_.input("tap " + scriptWord(path));
  }
  return t;
}

void PreviewSession::back() {
  recorder_.input("back");
  pressBack(world_);
}

void PreviewSession::setFocus(bool focused) {
  recorder_.input(focused ? "focus gained" : "focus lost");
  // The window's focus coming back also ends a stay in another app.
  recordFocus(world_, focused);
  runtime().setFocus(focused);
}

void PreviewSession::toggleRecording() {
  if (!recorder_.recording()) {
    recorder_.begin();
    std::cerr << "preview: recording; R again writes " << printable(options_.recording.string())
              << "\n";
    return;
  }
  std::ofstream out(options_.recording, std::ios::binary | std::ios::trunc);
  out << recorder_.end();
  out.close();
  if (!out) {
    std::cerr << "preview: cannot write the recording to " << printable(options_.recording.string())
              << "\n";
  } else {
    std::cerr << "preview: recording written to " << printable(options_.recording.string()) << "\n";
  }
}

void PreviewSession::saveShot() {
  const auto& s = screen();
  try {
    if (!shooter_) {
      shooter_ = std::make_unique<preview::Screenshotter>(world_.content(), s.width(), s.height());
      writer_ = std::make_shared<preview::ShotWriter>();
    }
    if (shooter_->width() != s.width() || shooter_->height() != s.height())
      shooter_->resize(s.width(), s.height());
    char name[32];
    std::snprintf(name, sizeof name, "preview-%03d.png", ++shotCount_);
    const auto file = options_.shots / name;
    writer_->write(shooter_->render(runtime(), feed_.current()), file);
    world_.journal().record("shot", file.string());
  } catch (const std::exception& e) {
    std::cerr << "preview: no screenshot: " << printable(e.what()) << "\n";
  }
}

void PreviewSession::finishShots() {
  if (!writer_) return;
  try {
    writer_->finish();
  } catch (const std::exception& e) {
    std::cerr << "preview: " << printable(e.what()) << "\n";
  }
}

}  // namespace cli
