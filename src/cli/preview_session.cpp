/*
 * Drives a World from a window's frames and input, and swaps edited content into it while it runs.
 * With Watch::Thread, a second thread reads the changed files and leaves the result in changed_,
 * under changedMutex_; the next call of frame takes it up, so scenes change between two frames of
 * the app and not within one. Taps on objects, the back key, focus changes and frames also go to
 * recorder_, which makes a script of them. Screenshots go through a writer that finishShots
 * completes, at the latest in the destructor.
 */
#include "cli/preview_session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "host/desktop_device.h"
#include "host/folder_assets.h"
#include "host/sim_ad_sdk.h"
#include "preview/screenshotter.h"
#include "preview/shot_writer.h"
#include "world/app_inputs.h"
#include "world/back_key.h"
#include "world/content_check.h"
#include "world/input_trace.h"
#include "world/object_inspector.h"
#include "world/printable.h"
#include "world/script.h"

namespace cli {

namespace {

// A real-time frame that came late runs at most this many frames of the app, so that its timers
// do not leap.
constexpr int kMostFramesAtOnce = 15;
// The problems a notice in the window lists; standard error has them all.
constexpr std::size_t kNoticedProblems = 8;

std::string joined(const std::vector<std::string>& files) {
  std::string text;
  for (const auto& f : files)
    text += (text.empty() ? "" : ", ") + f;
  return text;
}

}  // namespace

// The thread starts last, in the body, when the members and contentWatch_ that it uses exist. With
// a watch but no thread, nothing looks at the folder until lookAtContent is called.
PreviewSession::PreviewSession(World& world, PreviewSessionOptions options)
    : world_(world), options_(std::move(options)), feed_(world), recorder_(options_.settings) {
  if (options_.watch == PreviewSessionOptions::Watch::Off) return;
  contentWatch_ = std::make_unique<ContentWatch>(world_.content());
  if (options_.watch == PreviewSessionOptions::Watch::Thread)
    looker_ = std::thread([this] { watchContent(); });
}

PreviewSession::~PreviewSession() {
  if (looker_.joinable()) {
    {
      // Set under the lock, so that the change cannot fall between the thread's test of the flag
      // and its sleep, which would lose the wake-up. The join comes before the members go, as the
      // thread still uses them.
      const std::lock_guard lock(lookMutex_);
      stopLooking_ = true;
    }
    lookWake_.notify_one();
    looker_.join();
  }
  finishShots();
}

void PreviewSession::watchContent() {
  std::unique_lock lock(lookMutex_);
  // wait_for gives false when the time has passed, which means look again, and true when the
  // session ends. The first look therefore comes one interval after the start.
  while (!lookWake_.wait_for(lock, std::chrono::duration<double>(kLookSeconds),
                             [this] { return stopLooking_; })) {
    // The lock is free during a look, which may take long, so the destructor can set its flag
    // meanwhile; its join still waits for that look to end.
    lock.unlock();
    // An exception that left the thread's function would end the whole process. Caught here, it
    // costs one look.
    try {
      lookAtContent();
    } catch (const std::exception& e) {
      std::cerr << "preview: cannot look at the content: " << printable(e.what()) << "\n";
    }
    lock.lock();
  }
}

void PreviewSession::lookAtContent() {
  if (!contentWatch_) return;
  std::vector<std::string> files = contentWatch_->look();
  if (files.empty()) return;
  // The files of changes that were not taken up are changed still: a picture changed while a
  // scene was broken is read when the scene is mended.
  for (const auto& file : notTakenUp_) {
    if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
  }
  std::sort(files.begin(), files.end());
  ChangedContent change;
  change.reading = readContent(world_.content(), files);
  // Resources are read only for scenes that could be read and for files that touch the drawing.
  // Otherwise change.resources stays empty, and takeUpContent keeps the ones in use.
  if (change.reading.scenes && changesTheDrawing(files)) {
    auto resources = render::Resources::fromContent(host::FolderAssets(world_.content().string()));
    if (resources) {
      change.resources = std::move(resources).value();
    } else {
      change.resourcesProblem = resources.error().message;
    }
  }
  const bool refused = !change.reading.scenes || !change.resourcesProblem.empty();
  notTakenUp_ = refused ? files : std::vector<std::string>();
  const std::lock_guard lock(changedMutex_);
  if (changed_) {
    // A change the frames have not taken up yet: the newer reading, with both changes' files.
    std::vector<std::string>& all = change.reading.changed;
    for (const auto& file : changed_->reading.changed) {
      if (std::find(all.begin(), all.end(), file) == all.end()) all.push_back(file);
    }
    std::sort(all.begin(), all.end());
    // If a waiting change brought a new picture and this one only touches a scene, the picture's
    // resources move over. They do not when the newer reading of the resources failed, as its
    // problem must be told.
    if (!change.resources && change.resourcesProblem.empty())
      change.resources = std::move(changed_->resources);
  }
  changed_ = std::move(change);
  hasChanged_.store(true, std::memory_order_release);
}

// Takes the waiting change out under the lock and works on it after, so the looking thread is not
// held up by a restart of the app.
void PreviewSession::takeUpContent() {
  std::optional<ChangedContent> change;
  {
    const std::lock_guard lock(changedMutex_);
    change = std::move(changed_);
    // An optional that was moved from still counts as filled; without the reset, lookAtContent
    // would merge its next change with the emptied one.
    changed_.reset();
    hasChanged_.store(false, std::memory_order_relaxed);
  }
  if (!change) return;
  const ContentReading& reading = change->reading;
  const std::string files = joined(reading.changed);
  engine::Errors problems = reading.problems;
  if (!change->resourcesProblem.empty()) problems.push_back(change->resourcesProblem);
  // Returns before anything is replaced, so scenes, resources and the running app stay as they
  // were. With 11 problems the notice lists 8 and ends with "... and 3 more".
  if (!reading.scenes || !problems.empty()) {
    std::cerr << "preview: " << printable(files) << " changed, and the content has "
              << problems.size() << (problems.size() == 1 ? " problem" : " problems")
              << "; the app runs on the content as it was:\n";
    notice_ = "Not reloaded: " + files + " changed, and the content has problems:";
    for (std::size_t i = 0; i < problems.size(); ++i) {
      std::cerr << printable(problems[i]) << "\n";
      if (i < kNoticedProblems) notice_ += "\n" + printable(problems[i]);
    }
    if (problems.size() > kNoticedProblems)
      notice_ += "\n... and " + std::to_string(problems.size() - kNoticedProblems) + " more";
    return;
  }
  notice_.clear();
  for (const auto& file : reading.changed)
    world_.journal().record("reload", file);
  if (change->resources) {
    resources_ = std::move(change->resources);
    // The S key's screenshots read the content afresh.
    shooter_.reset();
  }
  // The new scenes are set before the restart below, so that the app starts on them. A change that
  // leaves the scenes alone, or comes when the app is not running, ends without a restart.
  world_.setScenes(reading.scenes);
  std::cerr << "preview: reloaded " << printable(files) << "\n";
  if (!changesTheScenes(reading.changed) || !world_.running()) return;
  recorder_.input("# here " + files + " changed: the app restarted on the content as it is now");
  recorder_.input("restart");
  world_.stop();
  if (auto started = world_.start(); !started) {
    std::cerr << "preview: the app did not start again: " << printable(started.error().message)
              << "\n";
  }
}

// Gives the reloaded resources away once: further calls return null until another reload brings
// new ones.
std::unique_ptr<render::Resources> PreviewSession::takeResources() {
  return std::move(resources_);
}

preview::PointInspection PreviewSession::inspect(float x, float y) {
  const Inspection seen = inspectPoint(runtime(), screen().width(), screen().height(), x, y);
  return preview::PointInspection{printable(seen.text, LineBreaks::Keep), seen.rect};
}

host::SimulatedScreen& PreviewSession::screen() {
  return world_.device().screen();
}

// Collects real time in unrun_ and pays it out in whole frames of the app. At 60 frames a second,
// a call with 0.04 s runs two frames and keeps about 0.0067 s for the next call. A call with 1 s
// runs 15 frames, 0.25 s of the app, and drops the rest.
void PreviewSession::frame(double seconds) {
  if (hasChanged_.load(std::memory_order_acquire)) takeUpContent();
  unrun_ += seconds;
  for (int i = 0; i < kMostFramesAtOnce && world_.running(); ++i) {
    // Read anew for each frame, as the app may change its rate in the frame before; the max keeps
    // a rate of zero from dividing.
    const double step = 1.0 / std::max(1, world_.runtime()->frameRate());
    // Within a millionth of a frame counts as a whole one, as a scripted wait does.
    if (unrun_ < step * (1.0 - 1e-6)) return;
    // The tolerance above can let a frame run with slightly too little time, which would leave a
    // negative rest.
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

// A limit of zero or less means none. The limit counts time of the app, so real time that frame
// dropped does not bring the end nearer.
bool PreviewSession::finished() {
  return !world_.running() || (options_.seconds > 0 && elapsed_ >= options_.seconds) ||
         world_.stopSignal() != 0;
}

// A touch without an aim still reaches the screen, but leaves no tap in the journal or the
// recording.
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
  // Closed before the test, because a full disk may show only when the buffer is flushed. A file
  // that could not be opened fails the same test.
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
    // Empty before the first shot and again after a reload of resources, so the content is read
    // only when a shot needs it.
    if (!shooter_) {
      shooter_ = std::make_unique<preview::Screenshotter>(world_.content(), s.width(), s.height());
      writer_ = std::make_shared<preview::ShotWriter>();
    }
    if (shooter_->width() != s.width() || shooter_->height() != s.height())
      shooter_->resize(s.width(), s.height());
    char name[32];
    // Counts up before the drawing, so a shot that fails leaves a gap: preview-001.png may be
    // followed by preview-003.png.
    std::snprintf(name, sizeof name, "preview-%03d.png", ++shotCount_);
    const auto file = options_.shots / name;
    writer_->write(shooter_->render(runtime(), feed_.current()), file);
    world_.journal().record("shot", file.string());
  } catch (const std::exception& e) {
    std::cerr << "preview: no screenshot: " << printable(e.what()) << "\n";
  }
}

// Does nothing when no shot was taken. The destructor calls it again after an explicit call, and
// an exception must not leave a destructor, so a failure is only printed.
void PreviewSession::finishShots() {
  if (!writer_) return;
  try {
    writer_->finish();
  } catch (const std::exception& e) {
    std::cerr << "preview: " << printable(e.what()) << "\n";
  }
}

}  // namespace cli
