// The monkey: a short run holds every invariant and repeats itself; a broken invariant stops it
// with a road that `companion run` replays; a crash is caught with the event it happened in. Its
// checks each catch what they are for.
#include "monkey/monkey.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/runtime.h"
#include "monkey/monkey_checks.h"
#include "monkey/monkey_events.h"
#include "support/test_runtime.h"

namespace {

// Needs COMPANION_SOURCE_DIR in the environment, since a path cannot be built from the null that
// getenv gives for an unset variable.
cli::MonkeyOptions shortRun(std::uint64_t seed, long long events) {
  cli::MonkeyOptions options;
  options.seed = seed;
  options.events = events;
  options.content =
      (std::filesystem::path(std::getenv("COMPANION_SOURCE_DIR")) / "content").string();
  return options;
}

struct Played {
  cli::MonkeyOutcome outcome;
  std::vector<std::string> trace;
};

// Takes the hooks by value so that its own trace hook can be put in: a trace hook set by the
// caller is replaced, while the caller's traceCheck stays.
Played play(const cli::MonkeyOptions& options, cli::MonkeyHooks hooks = {}) {
  Played p;
  hooks.trace = [&p](std::string_view line) { p.trace.emplace_back(line); };
  p.outcome = cli::runMonkey(options, hooks);
  return p;
}

// A temporary file, removed with the object.
struct TempFile {
  // Only picks a name; nothing is created, which lets a TempFile also stand for a file that is
  // absent.
  TempFile() {
    std::random_device seed;
    path = (std::filesystem::temp_directory_path() /
            ("companion-monkey-test-" + std::to_string(seed()) + std::to_string(seed())))
               .string();
  }
  // For a path never written the removal just fails, and the result is ignored.
  ~TempFile() { std::remove(path.c_str()); }
  std::string path;
};

// The lines `companion run` prints for the command line's arguments.
std::vector<std::string> companionRun(const std::string& arguments) {
  std::vector<std::string> lines;
  // The arguments reach a shell unquoted, so a path in them must not hold spaces or shell
  // characters. Only standard output is read.
  FILE* out = ::popen((std::string(COMPANION_BINARY) + " run " + arguments).c_str(), "r");
  if (!out) return lines;
  std::string line;
  // An int, so that the byte 0xFF is told from EOF. A line is kept once its newline arrives.
  for (int c; (c = std::fgetc(out)) != EOF;) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  ::pclose(out);
  return lines;
}

TEST(Monkey, AShortRunHoldsEveryInvariantAndRepeatsItselfForItsSeed) {
  const auto first = play(shortRun(11, 600));
  ASSERT_TRUE(first.outcome.passed()) << first.outcome.broken;
  EXPECT_EQ(first.outcome.road.size(), 600u);
  EXPECT_GT(first.outcome.appSeconds, 0.0);
  EXPECT_GT(first.outcome.peakResident, 0u);
  EXPECT_THAT(first.trace, testing::Contains(testing::HasSubstr(" scene ")));

  const auto again = play(shortRun(11, 600));
  EXPECT_EQ(again.outcome.road.lines(), first.outcome.road.lines());
  EXPECT_EQ(again.trace, first.trace);
  // Another seed must take another road; without this, a monkey that ignored its seed would pass
  // the two comparisons above.
  EXPECT_NE(play(shortRun(12, 600)).outcome.road.lines(), first.outcome.road.lines());
}

// An app left for another (a share, the store, the game) is given its focus back by the
// monkey's user: without a return among its events the app would stay unfocused for good.
TEST(MonkeyEvents, ComeBackToAnAppThatLeftForAnother) {
  cli::WorldOptions options;
  // Only the content folder is wanted here; the seed and event count of these options go unused.
  options.content = shortRun(1, 1).content;
  cli::World world(options);
  ASSERT_TRUE(world.start());
  world.wait(0.1);
  cli::MonkeyEvents events(5);
  const auto draw = [&] {
    std::vector<std::string> lines;
    for (int i = 0; i < 60; ++i)
      lines.push_back(events.next(world));
    return lines;
  };
  EXPECT_THAT(draw(), testing::Not(testing::Contains(testing::StartsWith("return"))));
  // Written straight into the journal, in place of an app that opens the store. The world is then
  // stepped by one frame before it is asked where the app went.
  world.journal().record(host::UriOpened{"market://details?id=com.companion.guide"});
  world.wait(1.0 / 60);
  ASSERT_EQ(world.leftFor(), "market://details?id=com.companion.guide");
  EXPECT_THAT(draw(), testing::Contains(testing::StartsWith("return")));
}

TEST(Monkey, ABrokenInvariantStopsItWithARoadThatTheRunCommandReplays) {
  // An invariant of the test's own: no full-screen ad is ever shown.
  const std::string kBroken = "an ad was shown";
  cli::MonkeyHooks hooks;
  // A returned text breaks the run and becomes its reason; nullopt lets it go on. The spaces
  // around the word keep it from matching as part of a longer one.
  hooks.traceCheck = [&](std::string_view line) -> std::optional<std::string> {
    if (line.find(" ad-show ") != std::string_view::npos) return kBroken;
    return std::nullopt;
  };
  const auto options = shortRun(5, 5000);
  const auto broken = play(options, hooks);
  ASSERT_EQ(broken.outcome.broken, kBroken);
  // 5000 events are a ceiling: a shorter road shows that the broken line ended the run, not the
  // lack of further events.
  ASSERT_LT(broken.outcome.road.size(), 5000u);
  ASSERT_FALSE(broken.trace.empty());
  EXPECT_THAT(broken.trace.back(), testing::HasSubstr(" ad-show "));

  TempFile script;
  // Seed and content must be those of the options above, or the replay would start from a
  // different app state.
  const std::string run = "companion run --seed 5 --content " + options.content;
  const std::string replay = cli::replayScript(options, broken.outcome, run);
  EXPECT_THAT(replay, testing::StartsWith("# The road of companion monkey --seed 5"));
  EXPECT_THAT(replay, testing::HasSubstr("#   an ad was shown\n# Replay: " + run + " THIS_FILE\n"));
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before another process reads it.
  std::ofstream(script.path) << replay;
  // The replay goes the same road: the monkey's trace, up to the line that broke, is where the
  // run's begins.
  const auto replayed = companionRun("--seed 5 --content " + options.content + " " + script.path);
  // The replay may print more than the monkey traced, as the test's own invariant does not stop it
  // there. The size is checked first so that the range below stays inside the vector.
  ASSERT_GE(replayed.size(), broken.trace.size());
  EXPECT_EQ(std::vector<std::string>(replayed.begin(),
                                     replayed.begin() + static_cast<long>(broken.trace.size())),
            broken.trace);
}

TEST(Monkey, ACrashIsReportedWithTheEventItHappenedIn) {
  cli::MonkeyHooks hooks;
  int lines = 0;
  hooks.traceCheck = [&](std::string_view) -> std::optional<std::string> {
    if (++lines == 40) std::abort();  // in the monkey's child process
    return std::nullopt;
  };
  const auto crashed = play(shortRun(3, 2000), hooks);
  // Signal 6 is SIGABRT, which std::abort raises.
  EXPECT_THAT(crashed.outcome.broken, testing::StartsWith("a crash: signal 6"));
  // The line whose check aborts is counted as well: it was handed on before the check ran.
  EXPECT_EQ(crashed.trace.size(), 40u) << "the trace up to the crash reached the report";
  EXPECT_FALSE(crashed.outcome.road.empty());
  EXPECT_LT(crashed.outcome.road.size(), 2000u);
}

TEST(MonkeyChecks, TraceLinesAreOneWellFormedLineEachInTimeOrder) {
  // Some cases differ only slightly: "quit" needs no detail, yet a space with nothing after it is
  // refused, and a tab passes inside a detail where the byte 1 does not.
  const struct {
    const char* line;
    const char* problem;  // nullptr: well formed
  } cases[] = {
      {"10.000 scene Loading", nullptr},
      {"12.345 quit", nullptr},
      {"12.345 tap-ignored Canvas/Play", nullptr},
      {"12.345 toast \"caf\xc3\xa9\tand a tab\"", nullptr},
      {"12.34 scene Loading", "no time with three decimals"},
      {"scene Loading", "no time with three decimals"},
      {"12.345", "no kind after the time"},
      {"12.345 Scene Loading", "the kind is not a word"},
      {"12.345 scene ", "the kind is not followed by a space and a detail"},
      {"12.345 scene\tLoading", "the kind is not followed by a space and a detail"},
      {"12.345 log a\x01 b", "a control character"},
      {"12.345 log caf\xc3", "not UTF-8"},
      {"12.345 log \xff", "not UTF-8"},
      {"1.000 log earlier than the line before", "its time goes back"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // A new check for each case, primed with a line at 10.000, so that no case's time affects the
    // next and the line at 1.000 has something to go back from.
    cli::TraceLineCheck check;
    ASSERT_EQ(check.check("10.000 scene Loading"), "");
    const std::string problem = check.check(c.line);
    if (c.problem) {
      EXPECT_THAT(problem,
                  testing::StartsWith(std::string("a malformed trace line (") + c.problem));
    } else {
      EXPECT_EQ(problem, "");
    }
  }
}

// Lets an exception escape in one of two ways: straight out of start when mode is "call", or out
// of a routine for any other mode.
class Thrower : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<Thrower>& t) { t.field("mode", &Thrower::mode); }
  std::string mode;

 protected:
  void start() override {
    if (mode == "call") throw std::runtime_error("bad call");
    startRoutine(failing());
  }
  engine::Routine failing() {
    // The wait puts the throw after start has returned, so it escapes while the routine is being
    // resumed.
    co_await engine::waitSeconds(0.1f);
    throw std::runtime_error("bad routine");
  }
};

TEST(MonkeyChecks, TheRuntimesReportsOfEscapedExceptionsAreToldFromTheAppsOwnErrors) {
  testsupport::TestRuntime app;
  app.registry.add<Thrower>("Thrower");
  app.scenes.scene("S", R"([{"name": "Panel", "children": [
      {"name": "A", "components": [{"type": "Thrower", "fields": {"mode": "call"}}]},
      {"name": "B", "components": [{"type": "Thrower", "fields": {"mode": "routine"}}]}]}])");
  app.start("S");
  // One second is well past the routine's wait of 0.1, so both reports are in the log by then.
  app->runFor(1.0);
  const auto& lines = app->log().lines();
  ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(lines);
  for (const auto& line : lines) {
    EXPECT_TRUE(cli::isEscapedException(line, app.registry)) << line;
  }
  // Lines of a similar shape that must not count. The first begins with the name of a registered
  // component, so such a name in front is not enough.
  for (const char* own :
       {"Thrower: no Java bridge", "Preferences not saved: disk full",
        "Button \"Panel/A\": no Thrower.Play", "today Error newtork :x  3", "a: b: c"}) {
    EXPECT_FALSE(cli::isEscapedException(own, app.registry)) << own;
  }
}

TEST(MonkeyChecks, PreferencesAreReadAsTheAppReadsThemWithoutTouchingTheFile) {
  TempFile scratch;
  TempFile prefs;
  EXPECT_EQ(cli::unreadablePreferences(prefs.path, scratch.path), "") << "absent is fine";
  for (const char* good : {"{}", "{\"a\": 1, \"b\": \"x\"}"}) {
    // Opening the file truncates it, so each text replaces the one before.
    std::ofstream(prefs.path) << good;
    EXPECT_EQ(cli::unreadablePreferences(prefs.path, scratch.path), "") << good;
  }
  // JSON cut short, an array in place of an object, and a number with a fraction, where the whole
  // number 1 was accepted above.
  for (const char* bad : {"{\"a\": ", "[1]", "{\"a\": 1.5}"}) {
    std::ofstream(prefs.path) << bad;
    EXPECT_THAT(cli::unreadablePreferences(prefs.path, scratch.path),
                testing::StartsWith("the preferences file is unreadable: "))
        << bad;
    // Compared byte for byte, so a check that repaired, emptied or rewrote the file would be
    // noticed.
    std::ifstream in(prefs.path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bad) << "left as it was";
  }
  // Unlike the destructor's std::remove, this also clears a folder with contents, and it accepts a
  // path where nothing exists.
  std::filesystem::remove_all(scratch.path);
}

TEST(MonkeyChecks, MemoryThatGrowsBeyondTheBoundIsCaughtUnlessTheJournalKeepsIt) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer's shadow memory grows with the memory the program touches";
#endif
  // 48 MiB, three times the 16 MiB bound given to the watch, so small allocations elsewhere do not
  // decide the result.
  constexpr std::size_t kGrowth = std::size_t{48} << 20;
  for (const bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "kept by the journal" : "grown elsewhere");
    cli::MemoryWatch watch(std::size_t{16} << 20);
    // Sampled before the block is allocated, so that its growth falls between the two samples.
    ASSERT_EQ(watch.sample(0), "");
    std::vector<char> held(kGrowth);
    // Written through a volatile pointer: resident, not only reserved, and kept even though
    // nothing reads it (clang drops an allocation whose bytes are never observed).
    volatile char* bytes = held.data();
    // One write in every 4096 bytes, 12288 in all, is enough to touch each page without writing
    // the whole block.
    for (std::size_t i = 0; i < held.size(); i += 4096)
      bytes[i] = 1;
    // The argument is how much the journal holds: the same 48 MiB are excused when it accounts for
    // them and reported when it claims 0.
    const std::string problem = watch.sample(kept ? kGrowth : 0);
    if (kept) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_THAT(problem, testing::StartsWith("memory growing: "));
    }
  }
}

}  // namespace
