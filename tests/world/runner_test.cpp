// The runner against a simulated world: scripted settings reach the world's services as typed
// values, and actions fail at their line when they cannot be carried out.
#include "world/runner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include "host/desktop_device.h"
#include "host/sim_ad_sdk.h"
#include "screen/layout.h"
#include "world/script.h"
#include "world/ui_query.h"
#include "world/world.h"

namespace {

using platform::AdKind;

cli::WorldOptions defaultApp() {
  cli::WorldOptions options;
  options.content = std::filesystem::path(std::getenv("COMPANION_SOURCE_DIR")) / "content";
  return options;
}

// A script that does not parse fails the test with its first error, but the expectation does not
// stop it: the caller then goes on with an empty script, because value() may not be taken from an
// error.
cli::Script parsed(const char* text) {
  auto script = cli::parseScript(text);
  EXPECT_TRUE(script) << script.error()[0];
  return script ? std::move(script).value() : cli::Script{};
}

// The script ends in "start", yet applySettings must only carry the settings over to the world, as
// the last expectation checks. Each ad kind keeps its own fill: the interstitial fails after 3
// seconds while the rewarded ad fills after 0.25.
TEST(Runner, AdSettingsReachTheSimulatedNetwork) {
  cli::World world(defaultApp());
  std::ostringstream out, errors;
  cli::Runner(world, out, errors)
      .applySettings(parsed("ads init 2.5\n"
                            "ads interstitial fail 3\n"
                            "ads rewarded fill 0.25\n"
                            "ads rewarded display fail\n"
                            "viewer watch twice\n"
                            "start\n"));
  const host::SimulatedAdSdk& ads = world.ads();
  EXPECT_DOUBLE_EQ(ads.initDelay(), 2.5);
  EXPECT_EQ(ads.fill(AdKind::Interstitial).outcome, host::AdFillSetting::Outcome::Fail);
  EXPECT_DOUBLE_EQ(ads.fill(AdKind::Interstitial).seconds, 3.0);
  // Still Fill although "ads rewarded display fail" came later: the outcome of loading an ad and
  // that of displaying it are separate settings.
  EXPECT_EQ(ads.fill(AdKind::Rewarded).outcome, host::AdFillSetting::Outcome::Fill);
  EXPECT_DOUBLE_EQ(ads.fill(AdKind::Rewarded).seconds, 0.25);
  EXPECT_EQ(ads.viewer(), host::AdViewer::WatchTwice);
  EXPECT_FALSE(world.running()) << "settings only: the app is not started";
}

TEST(Runner, TheTimeServiceCanAnswerWithAnErrorStatus) {
  cli::World world(defaultApp());
  std::ostringstream out, errors;
  // With "after 1" the answer to a request made at the start comes at 1.000 in the trace, so the
  // script has to wait longer than that.
  EXPECT_EQ(cli::Runner(world, out, errors)
                .run(parsed("time-service status 503 after 1\nstart\nwait 2\n")),
            0)
      << errors.str();
  EXPECT_THAT(
      out.str(),
      testing::HasSubstr("1.000 http GET http://time.companion.example/ -> protocol-error 503"));
  // Matched letter for letter, with the spelling and the two spaces at the end as the app logs
  // them.
  EXPECT_THAT(out.str(), testing::HasSubstr("log today Error newtork :Current_date  "));
}

TEST(Runner, ATouchPressesWhatIsUnderTheFingerAndCommandsCanComeOneByOne) {
  cli::World world(defaultApp());
  std::ostringstream out, errors;
  // begin, step and end are called by hand instead of run, so that the test can look at the world
  // between two commands and build the next one from what it finds.
  cli::Runner runner(world, out, errors);
  runner.begin();
  for (const auto& c : parsed("start\nwait 5\ntouch 0 0\nwait 1\n").commands)
    ASSERT_TRUE(runner.step(c)) << errors.str();
  EXPECT_THAT(out.str(), testing::Not(testing::HasSubstr("GDPRKEYBEN")))
      << "the corner of the screen holds no control";

  // The button can be looked up only now, since there is no runtime to search before the start.
  const auto found = cli::findTapTarget(*world.runtime(), "Gdprok", nullptr);
  ASSERT_TRUE(found) << found.error().message;
  const engine::Object* consent = *found;
  const auto& screen = world.device().screen();
  // The touch goes to the middle of the button's rectangle in screen pixels, worked out from the
  // live layout, so the test does not depend on fixed coordinates.
  const screen::ScreenRect rect = screen::screenRectOf(*consent, screen.width(), screen.height());
  const std::string touch = "touch " + std::to_string(rect.x + rect.width / 2) + " " +
                            std::to_string(rect.y + rect.height / 2) + "\nwait 1\n";
  for (const auto& c : parsed(touch.c_str()).commands)
    ASSERT_TRUE(runner.step(c)) << errors.str();
  // Ending the run stops the app, which the last expectation relies on.
  runner.end();
  EXPECT_THAT(out.str(), testing::HasSubstr("pref GDPRKEYBEN=1"));
  EXPECT_FALSE(world.running());
}

TEST(Runner, CommandsThatCannotBeCarriedOutStopTheRunAtTheirLine) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"wait 1\ntap Gdprok\n", "script:2: tap: the app is not running\n"},
      {"back\n", "script:1: back: the app is not running\n"},
      {"touch 10 10\n", "script:1: touch: the app is not running\n"},
      {"start\nwait 1\nstart\n", "script:3: the app is already running\n"},
      {"wait 1\nrestart\n", "script:2: restart needs an app to restart: start it first (start)\n"},
      {"start\nwait 1\nreturn\n",
       "script:3: return: the app has not left for another app (a started activity or an opened "
       "URI takes its focus)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    cli::World world(defaultApp());
    std::ostringstream out, errors;
    EXPECT_EQ(cli::Runner(world, out, errors).run(parsed(c.script)), 2);
    EXPECT_EQ(errors.str(), c.error);
  }
}

TEST(Runner, AnAppWhoseNetworkClientCannotBeMadeDoesNotStart) {
  cli::WorldOptions options = defaultApp();
  // The factory takes the place of the one that makes the real network client and gives an error
  // instead. Its return type is spelled out because the body returns an Unexpected, which has to
  // be converted to the Expected the option asks for.
  options.realHttp =
      [](const host::CurlHttpOptions&,
         host::Journal*) -> engine::Expected<std::unique_ptr<host::PolledHttpClient>> {
    return engine::Unexpected{engine::Error{"no thread for the transfers"}};
  };
  cli::World world(options);
  std::ostringstream out, errors;
  // The failed start ends the run with code 2 and passes on the factory's message; the wait after
  // it adds no error.
  EXPECT_EQ(cli::Runner(world, out, errors).run(parsed("start\nwait 1\n")), 2);
  EXPECT_EQ(errors.str(), "script:1: the app did not start: no thread for the transfers\n");
  EXPECT_FALSE(world.running());
}

// The back key reaches the app only while no ad covers the screen; otherwise the trace says why
// the app did not hear it.
// An activity started or a URI opened takes the app's focus at the end of its frame (here, with
// no frame under way, before the next); the user's return gives it back, now or on their own
// later.
TEST(Runner, AnotherAppTakesTheFocusUntilTheUserReturns) {
  // The app is left at 1.000 in each case, and `back` sets when the focus returns: "wait 0.5" and
  // "return" give 1.500, "return after 2" gives 1 + 2 = 3.000 within its wait of 3, and "focus
  // gained" after "wait 1" gives 2.000. The intent with a chooser loses the focus to the chooser
  // and not to the SEND action it carries.
  const struct {
    host::TypedEntry left;
    const char* lost;
    const char* back;
    const char* gained;
  } cases[] = {
      {host::IntentStarted{{{"action", "android.intent.action.VIEW"}, {"data", "game://1"}}},
       "1.000 focus lost to \"android.intent.action.VIEW\"\n", "wait 0.5\nreturn\nwait 1\n",
       "1.500 focus gained\n"},
      {host::IntentStarted{{{"action", "android.intent.action.SEND"}, {"chooser", "Share"}}},
       "1.000 focus lost to \"android.intent.action.CHOOSER\"\n", "return after 2\nwait 3\n",
       "3.000 focus gained\n"},
      {host::UriOpened{"market://details?id=a.b"},
       "1.000 focus lost to \"market://details?id=a.b\"\n", "wait 1\nfocus gained\n",
       "2.000 focus gained\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lost);
    cli::World world(defaultApp());
    std::ostringstream out, errors;
    cli::Runner runner(world, out, errors);
    runner.begin();
    for (const auto& command : parsed("start\nwait 1\n").commands)
      ASSERT_TRUE(runner.step(command)) << errors.str();
    // The entry is recorded as its own type, as the app's platform calls would leave it. The empty
    // alternative of the variant is ruled out at compile time, so record is not called for it.
    std::visit(
        [&](const auto& entry) {
          if constexpr (!std::is_same_v<std::decay_t<decltype(entry)>, std::monostate>)
            world.journal().record(entry);
        },
        c.left);
    // Recording the entry is enough for the world to know that the app was left, before another
    // command runs.
    EXPECT_TRUE(world.leftFor());
    for (const auto& command : parsed(c.back).commands)
      ASSERT_TRUE(runner.step(command)) << errors.str();
    runner.end();
    EXPECT_THAT(out.str(), testing::HasSubstr(c.lost));
    EXPECT_THAT(out.str(), testing::HasSubstr(c.gained));
    EXPECT_FALSE(world.leftFor());
  }
}

// Ignoring the key is not an error: the run must give 0 in both cases, and the difference shows
// only in the journal.
TEST(Runner, TheBackKeyUnderAFullScreenAdIsIgnoredAndSaysWhy) {
  const struct {
    const char* name;
    const char* toAd;  // the script that puts the ad up; empty for none
    const char* record;
  } cases[] = {
      {"no ad", "", nullptr},
      {"interstitial", "tap Gdprok\nwait 1\n", "back-ignored interstitial ad on screen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cli::World world(defaultApp());
    std::ostringstream out, errors;
    // The wait of 5 seconds gets the app to its consent screen, whose button brings up the
    // interstitial within the next second. The short wait at the end gives the key some frames to
    // be handled in.
    const std::string script = std::string("start\nwait 5\n") + c.toAd + "back\nwait 0.1\n";
    ASSERT_EQ(cli::Runner(world, out, errors).run(parsed(script.c_str())), 0) << errors.str();
    const auto ignored = world.journal().ofKind("back-ignored");
    if (c.record) {
      // An assertion, because the next line reads the first entry.
      ASSERT_EQ(ignored.size(), 1u) << out.str();
      EXPECT_EQ("back-ignored " + ignored[0].detail, c.record);
    } else {
      EXPECT_TRUE(ignored.empty()) << out.str();
    }
  }
}

TEST(Runner, TheTraceOpensWithTheSeed) {
  cli::WorldOptions options = defaultApp();
  options.seed = 42;
  cli::World world(options);
  std::ostringstream out, errors;
  ASSERT_EQ(cli::Runner(world, out, errors).run(parsed("start\n")), 0);
  // The first line of the trace, up to its line break, must be the seed, at time 0.
  EXPECT_EQ(out.str().substr(0, out.str().find('\n')), "0.000 seed 42");
}

// A stop signal, as a handler notes it, ends the run at the next frame of its wait: the trace
// goes no further, the app stops as a stop stops it, and the exit code is 128 + the signal.
TEST(Runner, AStopSignalEndsTheRunAtTheNextFrame) {
  const struct {
    int signal;
    const char* noteAt;  // the trace line at which the signal comes
    const char* says;
    const char* lastTime;  // of the frame it came in, the trace's last
  } cases[] = {
      {SIGTERM, "pref color=", "script:2: the run was stopped by SIGTERM at 0.017 s", "0.017 "},
      {SIGINT, "scene GdprUpdated", "script:2: the run was stopped by SIGINT at 2.117 s", "2.117 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    // The type a signal handler may write to. The world gets a pointer to it through its options,
    // so it is declared before the world and outlives it.
    volatile std::sig_atomic_t note = 0;
    cli::WorldOptions options = defaultApp();
    options.stopSignal = &note;
    cli::World world(options);
    std::ostringstream out, errors;
    // Plays the part of the signal handler: no signal is raised, the number is noted as soon as an
    // entry containing `noteAt` is written, which puts the stop at a known moment of the run.
    const engine::Connection noting = world.journal().addListener([&](const host::JournalEntry& e) {
      if (host::Journal::format(e).find(c.noteAt) != std::string::npos) note = c.signal;
    });
    cli::Runner runner(world, out, errors);
    // 128 + 15 = 143 for SIGTERM and 128 + 2 = 130 for SIGINT, with the usual signal numbers.
    EXPECT_EQ(runner.run(parsed("start\nwait 60\nwait 60\n")), 128 + c.signal);
    EXPECT_THAT(errors.str(), testing::StartsWith(std::string(c.says) +
                                                  "; the trace is complete to that moment\n"));
    EXPECT_FALSE(world.running());
    const std::string trace = out.str();
    // The trace ends in a line break, so the search starts one character before it and finds the
    // break that precedes the last line. One past that is where the line begins, and its first six
    // characters are the time and a space.
    EXPECT_EQ(trace.compare(trace.rfind('\n', trace.size() - 2) + 1, 6, c.lastTime), 0) << trace;
  }
}

}  // namespace
