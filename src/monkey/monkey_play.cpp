// The child's side of a monkey run: the world, the events and the invariants checked after each.
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <streambuf>

#include "host/desktop_device.h"
#include "monkey/monkey.h"
#include "monkey/monkey_channel.h"
#include "monkey/monkey_checks.h"
#include "monkey/monkey_events.h"
#include "world/runner.h"

namespace cli {

namespace {

namespace channel = monkey_channel;

// The trace as it is written, handed over line by line.
class LineBuffer : public std::streambuf {
 public:
  // No put area is ever set, so each character written to the stream arrives through overflow or
  // xsputn, and onLine runs inside the write that brings the newline.
  explicit LineBuffer(std::function<void(std::string_view)> onLine) : onLine_(std::move(onLine)) {}

 protected:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    if (c == '\n') {
      // The newline is not part of the line handed over. The view is valid only during the call,
      // as line_ is cleared right after; text without a final newline stays here undelivered.
      onLine_(line_);
      line_.clear();
    } else {
      line_ += static_cast<char>(c);
    }
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i)
      overflow(traits_type::to_int_type(s[i]));
    return n;
  }

 private:
  std::function<void(std::string_view)> onLine_;
  std::string line_;
};

// The detail of a "log" trace line, or nothing for another kind.
std::optional<std::string_view> logDetail(std::string_view line) {
  // For "12.345 log hello" the space is at 6, the rest is "log hello" and the answer is "hello".
  const auto space = line.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::string_view rest = line.substr(space + 1);
  if (rest.substr(0, 4) != "log ") return std::nullopt;
  return rest.substr(4);
}

// A private scratch folder, removed with the object.
struct ScratchFolder {
  ScratchFolder() {
    std::string templ =
        (std::filesystem::temp_directory_path() / "companion-monkey-XXXXXX").string();
    // mkdtemp replaces the X's in place. If it fails, path stays empty, which turns the
    // preferences check off and leaves the destructor nothing to remove.
    if (::mkdtemp(templ.data())) path = templ;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

// Both count events: the preferences are checked after events 500, 1000 and so on, the memory
// after 1000, 2000 and so on.
constexpr long long kSampleEvery = 1000;
constexpr long long kPreferencesEvery = 500;

// Plays drawn events until the run is long enough or broken_ is set. A step of the runner writes
// to trace_, whose buffer calls traceLine before the step returns, so broken_ can change in the
// middle of a command; play looks at it after each one.
class Player {
 public:
  Player(const MonkeyOptions& options, const MonkeyHooks& hooks, int fd)
      : options_(options),
        hooks_(hooks),
        fd_(fd),
        world_(worldOptions(options)),
        buffer_([this](std::string_view line) { traceLine(line); }),
        trace_(&buffer_),
        runner_(world_, trace_, errors_),
        events_(options.seed),
        memory_(options.memoryBound) {}

  int play() {
    runner_.begin();
    long long played = 0;
    for (; !finished(played) && broken_.empty(); ++played) {
      const std::string line = events_.next(world_);
      // Sent before it is played, so the parent already has the event if playing it ends this
      // process.
      channel::send(fd_, channel::Event, line);
      playOne(line);
      if (!broken_.empty()) break;
      if ((played + 1) % kPreferencesEvery == 0 || line == "stop" || line == "restart") {
        checkPreferences();
      }
      if ((played + 1) % kSampleEvery == 0) sample(played + 1);
    }
    // Ending the run writes to the trace and may itself break an invariant, so broken_ is looked
    // at again below.
    if (broken_.empty()) {
      guarded([this] { runner_.end(); });
      checkPreferences();
    }
    if (!broken_.empty()) {
      channel::send(fd_, channel::Broken, broken_);
      return 3;
    }
    sample(played);
    std::ostringstream done;
    done << played << ' ' << world_.now() << ' ' << memory_.firstResident() << ' '
         << memory_.lastResident() << ' ' << memory_.peakResident() << ' ' << memory_.lastKept();
    channel::send(fd_, channel::Done, done.str());
    return 0;
  }

 private:
  static WorldOptions worldOptions(const MonkeyOptions& options) {
    WorldOptions o;
    o.content = options.content;
    o.data = options.data;
    o.seed = options.seed;
    return o;
  }

  bool finished(long long played) const {
    // Given hours take precedence over the event count, and are measured on the world's clock: 2
    // hours end the run at 7200 seconds.
    if (options_.appHours > 0) return world_.now() >= options_.appHours * 3600.0;
    return played >= options_.events;
  }

  void playOne(const std::string& line) {
    auto script = parseScript(line);
    if (!script || script->commands.size() != 1) {
      broken_ = "the monkey drew a line that is not one command: " + line;
      return;
    }
    guarded([&] {
      if (!runner_.step(script->commands.front())) {
        // errors_ is never cleared between steps; a failed command ends the run, so its text is
        // still the one to report.
        std::string error = errors_.str();
        while (!error.empty() && error.back() == '\n')
          error.pop_back();
        broken_ = "a command failed: " + error;
      }
    });
  }

  template <class F>
  void guarded(F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      // An invariant already broken during the step is kept, as the exception may be only its
      // consequence.
      if (broken_.empty()) broken_ = std::string("an exception reached the host: ") + e.what();
    } catch (...) {
      if (broken_.empty()) broken_ = "an exception reached the host";
    }
  }

  void traceLine(std::string_view line) {
    // The trace ends with the line that broke an invariant. It is the parent's to keep: this
    // process may end at any moment.
    if (!broken_.empty()) return;
    // Sent before the checks, so that the parent also holds the line that fails them.
    if (hooks_.trace) channel::send(fd_, channel::Trace, line);
    broken_ = lines_.check(line);
    if (!broken_.empty()) return;
    // The registry belongs to the runtime, which may not exist yet when the first lines come;
    // until then the exception check is skipped.
    if (!types_ && world_.runtime()) types_ = &world_.runtime()->registry();
    if (const auto detail = logDetail(line)) {
      if (types_ && isEscapedException(*detail, *types_)) {
        broken_ = "an exception reached the runtime: " + std::string(*detail);
        return;
      }
      // 17 is the length of "Preferences file " with its trailing space.
      if (detail->substr(0, 17) == "Preferences file " &&
          detail->find(" is unusable") != std::string_view::npos) {
        broken_ = "the preferences file was unreadable at a start: " + std::string(*detail);
        return;
      }
    }
    if (hooks_.traceCheck) {
      if (auto what = hooks_.traceCheck(line)) broken_ = *what;
    }
  }

  void checkPreferences() {
    if (!broken_.empty() || scratch_.path.empty()) return;
    // A subfolder is passed because unreadablePreferences deletes and remakes the folder it is
    // given.
    broken_ = unreadablePreferences(world_.device().preferencesPath(), scratch_.path + "/prefs");
  }

  void sample(long long played) {
    std::size_t kept = journalBytes(world_.journal());
    // Without a runtime there is no log to count, and only the journal is taken off.
    if (engine::Runtime* runtime = world_.runtime()) kept += linesBytes(runtime->log().lines());
    if (broken_.empty()) broken_ = memory_.sample(kept);
    std::ostringstream s;
    s << played << ' ' << world_.now() << ' ' << memory_.lastResident() << ' ' << kept;
    channel::send(fd_, channel::Sample, s.str());
  }

  // Members are built in this order: runner_ takes world_ and trace_, and trace_ takes buffer_, so
  // each must stay above its user.
  const MonkeyOptions& options_;
  const MonkeyHooks& hooks_;
  int fd_;
  ScratchFolder scratch_;
  World world_;
  LineBuffer buffer_;
  std::ostream trace_;
  std::ostringstream errors_;
  Runner runner_;
  MonkeyEvents events_;
  TraceLineCheck lines_;
  MemoryWatch memory_;
  const engine::ComponentRegistry* types_ = nullptr;
  std::string broken_;
};

}  // namespace

int playMonkey(const MonkeyOptions& options, const MonkeyHooks& hooks, int fd) {
  // Catches what guarded does not cover, such as a failure while the Player is built or an event
  // is drawn, and reports it as any broken run.
  try {
    Player player(options, hooks, fd);
    return player.play();
  } catch (const std::exception& e) {
    channel::send(fd, channel::Broken, std::string("an exception reached the host: ") + e.what());
    return 3;
  }
}

}  // namespace cli
