/*
 * Plays a script against a simulated world, one command at a time, and answers an exit code. run()
 * is begin(), a step() for each command and end(); execute() sorts a command by verbUse() into a
 * setting, a process command, an action on the app or a check. The world's journal feeds trace_
 * through a listener, and expect() looks back at those trace lines. A failure goes through fail(),
 * which prints it and stores code_. begin() must come before the commands, as it connects the
 * journal to the trace.
 */
#include "world/runner.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/check.h"
#include "host/desktop_device.h"
#include "host/journal.h"
#include "host/sim_ad_sdk.h"
#include "host/simulated_http.h"
#include "screen/layout.h"
#include "world/input_trace.h"
#include "world/printable.h"
#include "world/typical_road.h"
#include "world/ui_query.h"

namespace cli {

namespace {

double seconds(const std::string& s) {
  return std::strtod(s.c_str(), nullptr);
}
int integer(const std::string& s) {
  return std::atoi(s.c_str());
}

// The answer's delay when the arguments go on with "after SECONDS" from `at`.
host::SimulatedAnswer delayed(host::SimulatedAnswer answer, const Command& c, std::size_t at) {
  // `at` is where the word `after` would stand: for `fail after 2.5` it is 1, and the seconds are
  // argument 2.
  if (c.args.size() > at + 1) return std::move(answer).after(seconds(c.args[at + 1]));
  return answer;
}

// A quoted first argument is the body of a success, so a quoted "fail" is an answer that reads
// fail, not a connection error.
host::SimulatedAnswer timeServiceAnswer(const Command& c) {
  const std::string& a = c.args[0];
  if (c.quoted[0]) return delayed(host::SimulatedAnswer::success(a), c, 1);
  // A bare status: the service answered it with nothing to read.
  if (a == "status")
    return delayed(host::SimulatedAnswer::withStatus(integer(c.args[1]), ""), c, 2);
  return delayed(
      a == "fail" ? host::SimulatedAnswer::connectionError() : host::SimulatedAnswer::cutShort(), c,
      1);
}

// The probe fetches a web page: a status below 400 comes with one.
host::SimulatedAnswer probeAnswer(const Command& c) {
  const std::string& a = c.args[0];
  if (a == "fail") return delayed(host::SimulatedAnswer::connectionError(), c, 1);
  if (a == "cut-short") return delayed(host::SimulatedAnswer::cutShort(), c, 1);
  // `ok` stands for 200 and takes one argument while `status 404` takes two, which moves the place
  // where a delay may follow. The 404 comes with an empty body.
  const int status = a == "ok" ? 200 : integer(c.args[1]);
  return delayed(host::SimulatedAnswer::withStatus(status, status < 400 ? "<html></html>" : ""), c,
                 a == "ok" ? 1 : 2);
}

host::AdViewer viewer(const Command& c) {
  if (c.args[0] == "close-early") return host::AdViewer::CloseEarly;
  return c.args.size() > 1 ? host::AdViewer::WatchTwice : host::AdViewer::Watch;
}

platform::AdKind adKind(const std::string& name) {
  return name == "interstitial" ? platform::AdKind::Interstitial : platform::AdKind::Rewarded;
}

// `ads init SECONDS`, `ads KIND display ok|fail`, or `ads KIND fill|fail SECONDS`.
void applyAdsSetting(World& world, const Command& c) {
  const auto& a = c.args;
  if (a[0] == "init") {
    world.setAdInit(seconds(a[1]));
  } else if (a[1] == "display") {
    world.ads().setDisplayFailure(
        adKind(a[0]), a[2] == "fail" ? host::DisplayFailure::On : host::DisplayFailure::Off);
  } else {
    world.setAdLoads(
        adKind(a[0]),
        a[1] == "fill" ? host::AdFillSetting::Outcome::Fill : host::AdFillSetting::Outcome::Fail,
        seconds(a[2]));
  }
}

}  // namespace

// Input goes to the caller's `inputs` when given, else to the world's own. The folders are named
// here, before any command runs, because fail() writes its messages with the same names.
Runner::Runner(World& world, std::ostream& out, std::ostream& errors, TraceOptions trace,
               AppInputs* inputs)
    : world_(world),
      worldInputs_(world),
      inputs_(inputs ? *inputs : worldInputs_),
      trace_(out, std::move(trace)),
      errors_(errors) {
  trace_.nameFolder(world_.dataFolder(), "<data>");
  trace_.nameFolder(world_.content(), "<content>");
}

int Runner::run(const Script& script) {
  file_ = script.file;
  // Expectations look back at the trace; without any, no line need be kept.
  trace_.keepLines(std::any_of(script.commands.begin(), script.commands.end(),
                               [](const Command& c) { return verbUse(c.verb) == VerbUse::Check; }));
  begin();
  for (const auto& c : script.commands) {
    // A failed command leaves without end(): execute() has settled the saves and dropped the frame
    // hook by then, and stopped() has called end() itself.
    if (!step(c)) return code_;
  }
  end();
  return 0;
}

// The listener is attached before the seed is recorded, so that the seed's line reaches the trace.
// The frame hook is added only if shot_ is already set, so the shot function must be in place
// before this call.
void Runner::begin() {
  journalListener_ = world_.journal().addListener([this](const host::JournalEntry& e) {
    trace_.write(e);
    // A new scene is shot once its components have started and painted it.
    if (e.kind == "scene" && world_.runtime()) {
      sceneToShoot_ = e.detail;
      sceneFrame_ = world_.runtime()->frameCount();
    }
  });
  recordSeed(world_);
  // Without shots, no frame has anything to do here.
  if (!shot_) return;
  afterFrame_ = world_.addAfterFrameHook([this] {
    if (sceneToShoot_.empty() || !world_.runtime()) return;
    // A scene noted at frame count 10 waits until the count is above 10. Clearing the name
    // afterwards makes it one shot; a scene that loads in between replaces the waiting one.
    if (world_.runtime()->frameCount() <= sceneFrame_) return;
    shot_(world_, "scene-" + sceneToShoot_);
    sceneToShoot_.clear();
  });
}

bool Runner::step(const Command& c) {
  return execute(c);
}

// The app is stopped while the listener is still attached, so that what stopping records is in the
// trace before the flush.
void Runner::end() {
  inputs_.stop();
  afterFrame_.reset();
  trace_.flush();
}

// Calls the inner execute() directly, so neither the check window nor a stop signal comes into it.
// Commands that are not settings are passed over without a message.
void Runner::applySettings(const Script& settings) {
  file_ = settings.file;
  for (const auto& c : settings.commands) {
    if (isSetting(c.verb)) execute(c, true);
  }
}

// Flushes the trace first, so that its lines are out before the error. The answer is always false,
// which lets callers write `return fail(...)`; run() then answers code_.
bool Runner::fail(const Command& c, const std::string& message, int code) {
  trace_.flush();
  // Written as the trace writes its lines, its folders by name.
  errors_ << printable(
                 file_ + ":" + std::to_string(c.line) + ": " + trace_.withFolderNames(message),
                 LineBreaks::Keep)
          << "\n";
  code_ = code;
  return false;
}

// Wraps the overload below, which does the command's work; the unnamed bool only tells the two
// apart.
bool Runner::execute(const Command& c) {
  const bool ok = execute(c, true);
  // Set after the command has run, because expect() needs to know about the one before it.
  lastWasCheck_ = verbUse(c.verb) == VerbUse::Check;
  if (!ok) {
    // The run ends here: a failed save still on its way goes into the trace first.
    world_.settleSaves();
    afterFrame_.reset();
    return false;
  }
  // Looked at only after a command that succeeded, so a failure keeps its own message and code.
  if (const int signal = world_.stopSignal()) return stopped(c, signal);
  return true;
}

bool Runner::stopped(const Command& c, int signal) {
  // The app ends as a stop ends it, its saves on disk and their failures in the trace.
  end();
  char at[32];
  std::snprintf(at, sizeof at, "%.3f", world_.now());
  errors_ << printable(file_) << ":" << c.line << ": the run was stopped by " << signalName(signal)
          << " at " << at << " s; the trace is complete to that moment\n";
  // The shell's convention for an end by signal: SIGINT (2) gives 130 and SIGTERM (15) gives 143.
  code_ = 128 + signal;
  return false;
}

bool Runner::execute(const Command& c, bool) {
  switch (verbUse(c.verb)) {
    case VerbUse::Setting:
    case VerbUse::NetworkSetting:
      applySetting(c);
      return true;
    case VerbUse::Process:
      return runProcess(c);
    case VerbUse::App:
      if (engine::Runtime* runtime = world_.runtime()) return actOnApp(c, *runtime);
      return fail(c, std::string(verbName(c.verb)) + ": the app is not running");
    case VerbUse::Check:
      return expect(c);
  }
  return true;
}

// Indexes the arguments without checking their number, so the command must carry all that its verb
// takes.
void Runner::applySetting(const Command& c) {
  const auto& a = c.args;
  switch (c.verb) {
    case Verb::Network:
      world_.setNetwork(a[0] == "online");
      break;
    case Verb::TimeService:
      world_.setTimeService(timeServiceAnswer(c));
      break;
    case Verb::Probe:
      world_.setProbe(probeAnswer(c));
      break;
    case Verb::DeviceDay:
      world_.setDeviceDay(integer(a[0]));
      break;
    case Verb::Ads:
      applyAdsSetting(world_, c);
      break;
    case Verb::Viewer:
      world_.ads().setViewer(viewer(c));
      break;
    case Verb::Android:
      world_.setPackageInstalled(
          a[1], a[0] == "installed" ? host::PackageInstalled::Yes : host::PackageInstalled::No);
      break;
    case Verb::Plugin:
      world_.setPluginPresent(a[0] == "present");
      break;
    case Verb::Screen:
      world_.setScreen(integer(a[0]), integer(a[1]),
                       {static_cast<float>(seconds(a[2])), static_cast<float>(seconds(a[3])),
                        static_cast<float>(seconds(a[4])), static_cast<float>(seconds(a[5]))});
      break;
    // A verb that verbUse() calls a setting needs a case above, or it ends up here.
    default:
      ENGINE_CHECK(false, "a setting of the world");
  }
}

bool Runner::runProcess(const Command& c) {
  switch (c.verb) {
    case Verb::Start:
    case Verb::Restart:
      if (c.verb == Verb::Start && world_.running()) {
        return fail(c, "the app is already running");
      }
      // A restart before the app ever started would be a start under another name.
      if (c.verb == Verb::Restart && !started_) {
        return fail(c, "restart needs an app to restart: start it first (start)");
      }
      // A restart stops the app and then shares the start below. started_ stays true after a stop,
      // so `restart` is also accepted for an app that was stopped.
      if (c.verb == Verb::Restart) inputs_.stop();
      if (auto started = inputs_.start(); !started) {
        return fail(c, "the app did not start: " + started.error().message);
      }
      started_ = true;
      break;
    case Verb::Stop:
      inputs_.stop();
      break;
    case Verb::Wait:
      inputs_.wait(seconds(c.args[0]));
      break;
    default:
      ENGINE_CHECK(false, "a command of the app process");
  }
  return true;
}

bool Runner::actOnApp(const Command& c, engine::Runtime& runtime) {
  const auto& a = c.args;
  switch (c.verb) {
    case Verb::Back:
      inputs_.back();
      break;
    case Verb::Focus:
      inputs_.focus(a[0] == "gained");
      break;
    case Verb::Return:
      if (!world_.leftFor()) {
        return fail(c,
                    "return: the app has not left for another app (a started activity or an "
                    "opened URI takes its focus)");
      }
      // With no arguments the focus comes back at once; otherwise the second argument is the delay
      // in seconds, handed to the world.
      if (a.empty()) {
        inputs_.focus(true);
      } else {
        world_.returnAfter(seconds(a[1]));
      }
      break;
    case Verb::Tap:
      return tap(c, runtime);
    case Verb::Touch:
      // A finger anywhere: whatever is under it, if anything, takes it.
      inputs_.touch(static_cast<float>(seconds(a[0])), static_cast<float>(seconds(a[1])), nullptr);
      break;
    case Verb::Inspect: {
      const auto shown = cli::inspect(runtime, a[0]);
      if (!shown) return fail(c, "inspect: " + shown.error().message);
      // Recorded as a `ui` line, which a later check can look for.
      world_.journal().record("ui", a[0] + " " + *shown);
      break;
    }
    case Verb::Shot:
      // With no shot function set, the command does nothing and still succeeds.
      if (shot_) shot_(world_, a[0]);
      break;
    default:
      ENGINE_CHECK(false, "an action on the app");
  }
  return true;
}

void recordSeed(World& world) {
  world.journal().record("seed", std::to_string(world.seed()));
}

bool Runner::tap(const Command& c, engine::Runtime& runtime) {
  const auto& a = c.args;
  const std::string* argument = a.size() > 1 ? &a[1] : nullptr;
  const auto found = findTapTarget(runtime, a[0], argument);
  if (!found) return fail(c, "tap: " + found.error().message);
  engine::Object* button = *found;
  // The script's finger goes on the middle of the button and presses nothing else.
  host::SimulatedScreen& screen = world_.device().screen();
  const screen::ScreenRect rect = screen::screenRectOf(*button, screen.width(), screen.height());
  const screen::Touch touch =
      inputs_.touch(rect.x + rect.width / 2, rect.y + rect.height / 2, button);
  // A tap that does not reach its button is traced as ignored but does not fail the command; a
  // script can find it with a check.
  traceTap(world_.journal(), a[0], argument, touch);
  return true;
}

bool Runner::expect(const Command& c) {
  const bool wanted = c.verb == Verb::Expect;
  const std::string& kind = c.args[0];
  const std::string* text = c.args.size() > 1 ? &c.args[1] : nullptr;
  if (!lastWasCheck_) {
    windowFrom_ = unchecked_;
    windowLine_ = checkedAt_;
  }
  const std::size_t from = windowFrom_;
  const int since = windowLine_;
  unchecked_ = trace_.end();
  checkedAt_ = c.line;
  std::vector<const TraceLine*> ofKind;
  const TraceLine* match = nullptr;
  const std::size_t end = trace_.end();
  for (std::size_t i = from; i < end; ++i) {
    const TraceLine& line = trace_.line(i);
    if (line.kind != kind) continue;
    ofKind.push_back(&line);
    if (!match && (!text || line.detail.find(*text) != std::string::npos)) match = &line;
  }
  if ((match != nullptr) == wanted) {
    // No later check looks before this one's first line.
    trace_.forgetBefore(from);
    return true;
  }

  // What was looked for, where, and the lines that were looked at.
  std::ostringstream message;
  message << (wanted ? "expected " : "expected no ") << kind
          << (text ? " " + host::Journal::quote(*text) : std::string()) << " since "
          << (since ? "line " + std::to_string(since) : std::string("the start"));
  constexpr std::size_t kShown = 20;
  // A failed negative check means that `match` is set, so it can be dereferenced.
  if (!wanted) {
    message << ", but the trace has:\n  " << Trace::text(*match);
  } else if (!ofKind.empty()) {
    message << "; the " << kind << " lines since then:";
    for (std::size_t i = 0; i < ofKind.size() && i < kShown; ++i)
      message << "\n  " << Trace::text(*ofKind[i]);
    if (ofKind.size() > kShown) message << "\n  ... and " << ofKind.size() - kShown << " more";
  } else if (from == end) {
    message << "; the trace has no line since then";
  } else {
    message << "; no " << kind << " line at all, the trace since then:";
    // Keeps the last 20 lines: a window from 100 to 150 is shown from 130, with 30 lines reported
    // before it.
    const std::size_t first = end - from > kShown ? end - kShown : from;
    if (first > from) message << "\n  ... " << first - from << " lines before";
    for (std::size_t i = first; i < end; ++i)
      message << "\n  " << Trace::text(trace_.line(i));
  }
  return fail(c, message.str(), 1);
}

std::string signalName(int signal) {
  if (signal == SIGTERM) return "SIGTERM";
  if (signal == SIGINT) return "SIGINT";
  return "signal " + std::to_string(signal);
}

const char* typicalRoadScript() {
  return kTypicalRoad;
}

}  // namespace cli
