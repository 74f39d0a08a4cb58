/*
 * Plays a checked script against a world, one command after another, and prints each journal entry
 * to `out` as it is recorded. run() refuses a script that has errors, hooks a journal listener and
 * an after-frame callback into the world, and then hands the commands to execute(), whose first
 * failure ends the run with 2. The listener notes the latest scene and its frame, and the callback
 * reads that note to shoot the scene on a later frame. Arguments are indexed without looking at
 * their count, so commands must come from parseScript(), which has checked them.
 */
#include "cli/runner.h"

#include <cstdlib>

#include "cli/typical_road.h"
#include "cli/ui_query.h"
#include "host/desktop_device.h"
#include "host/journal.h"
#include "host/screen/layout.h"

namespace cli {

namespace {

double seconds(const std::string& s) {
  return std::strtod(s.c_str(), nullptr);
}
// atoi has no answer for a number out of range; the parser's isInteger() has already kept the text
// within an int.
int integer(const std::string& s) {
  return std::atoi(s.c_str());
}

}  // namespace

Runner::Runner(World& world, std::ostream& out, std::ostream& errors)
    : world_(world), out_(out), errors_(errors) {}

int Runner::run(const Script& script) {
  if (!script.errors.empty()) {
    for (const auto& e : script.errors)
      errors_ << "line " << e.line << ": " << e.message << "\n";
    return 2;
  }
  // Added before the first command, so that entries made by the settings at the top of a script
  // are printed too.
  world_.journal().addListener([this](const host::JournalEntry& e) {
    out_ << host::Journal::format(e) << "\n";
    // A new scene is shot once its components have started and painted it.
    if (e.kind == "scene" && world_.runtime()) {
      // One scene is remembered at a time: if a second is recorded before the next frame, its name
      // replaces the first and only the second is shot.
      sceneToShoot_ = e.detail;
      sceneFrame_ = world_.runtime()->frameCount();
    }
  });
  world_.setAfterFrame([this] {
    if (sceneToShoot_.empty() || !shot_ || !world_.runtime()) return;
    // A scene recorded at frame count 40 is passed over while the count is still 40 and shot when
    // it reaches 41.
    if (world_.runtime()->frameCount() <= sceneFrame_) return;
    shot_(world_, "scene-" + sceneToShoot_);
    sceneToShoot_.clear();
  });
  for (const auto& c : script.commands) {
    if (!execute(c)) return 2;
  }
  world_.stop();
  // The callback holds this runner, so it is taken off before run() returns and the world can go
  // on without it.
  world_.setAfterFrame(nullptr);
  out_.flush();
  return 0;
}

// Skips verbs that need or drive a running app, such as start, wait and tap. The results can be
// dropped because no branch for a setting calls fail().
void Runner::applySettings(const Script& settings) {
  for (const auto& c : settings.commands) {
    if (isSetting(c.verb)) execute(c, true);
  }
}

// A new setting verb belongs both here and in execute(); if it is missing here, applySettings()
// passes over it silently.
bool isSetting(const std::string& verb) {
  for (const char* v : {"network", "time-service", "probe", "device-day", "ads", "viewer",
                        "android", "plugin", "screen"}) {
    if (verb == v) return true;
  }
  return false;
}

// Flushes the trace first, so that it comes before the error when both streams go to the same
// place. Returns false so that a caller can fail and return in one statement.
bool Runner::fail(const Command& c, const std::string& message) {
  out_.flush();
  errors_ << "line " << c.line << ": " << message << "\n";
  return false;
}

bool Runner::execute(const Command& c) {
  if (!execute(c, true)) {
    world_.setAfterFrame(nullptr);
    return false;
  }
  return true;
}

bool Runner::execute(const Command& c, bool) {
  const auto& v = c.verb;
  const auto& a = c.args;
  if (v == "network") {
    world_.setNetwork(a[0] == "online");
  } else if (v == "time-service") {
    // A keyword counts only without quotes: fail sets no answer at all, while "fail" in quotes is
    // an answer with that text.
    if (!c.quoted[0] && a[0] == "cut-short") {
      world_.setTimeServiceCutShort();
    } else {
      world_.setTimeService(!c.quoted[0] && a[0] == "fail" ? std::nullopt
                                                           : std::optional<std::string>(a[0]));
    }
  } else if (v == "probe") {
    world_.setProbe(a[0] == "ok"          ? 200
                    : a[0] == "fail"      ? 0
                    : a[0] == "cut-short" ? World::kCutShort
                                          : integer(a[1]));
  } else if (v == "device-day") {
    world_.setDeviceDay(integer(a[0]));
  } else if (v == "ads") {
    if (a[0] == "init") {
      world_.setAdInit(seconds(a[1]));
    } else {
      world_.setAdLoads(
          a[0] == "interstitial" ? platform::AdKind::Interstitial : platform::AdKind::Rewarded,
          a[1] == "fill", seconds(a[2]));
    }
  } else if (v == "viewer") {
    world_.setViewerWatches(a[0] == "watch");
  } else if (v == "android") {
    world_.setPackageInstalled(a[1], a[0] == "installed");
  } else if (v == "plugin") {
    world_.setPluginPresent(a[0] == "present");
  } else if (v == "screen") {
    world_.setScreen(integer(a[0]), integer(a[1]),
                     {static_cast<float>(seconds(a[2])), static_cast<float>(seconds(a[3])),
                      static_cast<float>(seconds(a[4])), static_cast<float>(seconds(a[5]))});
  } else if (v == "start" || v == "restart") {
    if (v == "start" && world_.running()) return fail(c, "the app is already running");
    // A restart needs no running app: it stops whatever there is and then shares the start below.
    if (v == "restart") world_.stop();
    std::string error;
    if (!world_.start(error)) return fail(c, "the app did not start: " + error);
  } else if (v == "stop") {
    world_.stop();
  } else if (v == "wait") {
    world_.wait(seconds(a[0]));
  } else if (v == "back" || v == "focus" || v == "tap" || v == "inspect" || v == "shot") {
    engine::Runtime* runtime = world_.runtime();
    if (!runtime) return fail(c, v + ": the app is not running");
    host::SimulatedScreen& screen = world_.device().screen();
    if (v == "back") {
      // The app has always heard a scripted back key under a full-screen ad as well; scenarios
      // keep that until the key's effect on an ad is settled.
      if (screen.back() == host::BackResult::UnderAd) runtime->pressBack();
    } else if (v == "focus") {
      runtime->setFocus(a[0] == "gained");
    } else if (v == "tap") {
      const std::string* argument = a.size() > 1 ? &a[1] : nullptr;
      std::string error;
      engine::Object* button = findTapTarget(*runtime, a[0], argument, error);
      if (!button) return fail(c, "tap: " + error);
      // The script's finger goes on the middle of the button and presses nothing else.
      const host::ScreenRect rect = host::screenRectOf(*button, screen.width(), screen.height());
      // A button at x 100 with width 60 is touched at x 130.
      const host::Touch touch =
          screen.touch(rect.x + rect.width / 2, rect.y + rect.height / 2, button);
      // A touch that did not become a tap is recorded in the trace and the script goes on; only a
      // target that cannot be found fails the command.
      if (!touch.tapped()) world_.journal().record("tap-ignored", a[0]);
    } else if (v == "inspect") {
      std::string error;
      engine::Object* o = findInspectTarget(*runtime, a[0], error);
      if (!o) return fail(c, "inspect: " + error);
      world_.journal().record("ui", a[0] + " " + describeElement(*o));
    } else if (shot_) {
      shot_(world_, a[0]);
    }
  }
  return true;
}

const char* typicalRoadScript() {
  return kTypicalRoad;
}

}  // namespace cli
