// The runner against a simulated world: scripted settings reach the world's services as typed
// values, and actions fail at their line when they cannot be carried out.
#include "world/runner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

cli::Script parsed(const char* text) {
  auto script = cli::parseScript(text);
  EXPECT_TRUE(script) << script.error()[0];
  return script ? std::move(script).value() : cli::Script{};
}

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
  EXPECT_EQ(ads.fill(AdKind::Rewarded).outcome, host::AdFillSetting::Outcome::Fill);
  EXPECT_DOUBLE_EQ(ads.fill(AdKind::Rewarded).seconds, 0.25);
  EXPECT_EQ(ads.viewer(), host::AdViewer::WatchTwice);
  EXPECT_FALSE(world.running()) << "settings only: the app is not started";
}

TEST(Runner, TheTimeServiceCanAnswerWithAnErrorStatus) {
  cli::World world(defaultApp());
  std::ostringstream out, errors;
  EXPECT_EQ(cli::Runner(world, out, errors)
                .run(parsed("time-service status 503 after 1\nstart\nwait 2\n")),
            0)
      << errors.str();
  EXPECT_THAT(
      out.str(),
      testing::HasSubstr("1.000 http GET http://time.companion.example/ -> protocol-error 503"));
  EXPECT_THAT(out.str(), testing::HasSubstr("log today Error newtork :Current_date  "));
}

TEST(Runner, ATouchPressesWhatIsUnderTheFingerAndCommandsCanComeOneByOne) {
  cli::World world(defaultApp());
  std::ostringstream out, errors;
  cli::Runner runner(world, out, errors);
  runner.begin();
  for (const auto& c : parsed("start\nwait 5\ntouch 0 0\nwait 1\n").commands)
    ASSERT_TRUE(runner.step(c)) << errors.str();
  EXPECT_THAT(out.str(), testing::Not(testing::HasSubstr("GDPRKEYBEN")))
      << "the corner of the screen holds no control";

  std::string error;
  const engine::Object* consent = cli::findTapTarget(*world.runtime(), "Gdprok", nullptr, error);
  ASSERT_NE(consent, nullptr) << error;
  const auto& screen = world.device().screen();
  const screen::ScreenRect rect = screen::screenRectOf(*consent, screen.width(), screen.height());
  const std::string touch = "touch " + std::to_string(rect.x + rect.width / 2) + " " +
                            std::to_string(rect.y + rect.height / 2) + "\nwait 1\n";
  for (const auto& c : parsed(touch.c_str()).commands)
    ASSERT_TRUE(runner.step(c)) << errors.str();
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    cli::World world(defaultApp());
    std::ostringstream out, errors;
    EXPECT_EQ(cli::Runner(world, out, errors).run(parsed(c.script)), 2);
    EXPECT_EQ(errors.str(), c.error);
  }
}

// The back key reaches the app only while no ad covers the screen; otherwise the trace says why
// the app did not hear it.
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
    const std::string script = std::string("start\nwait 5\n") + c.toAd + "back\nwait 0.1\n";
    ASSERT_EQ(cli::Runner(world, out, errors).run(parsed(script.c_str())), 0) << errors.str();
    const auto ignored = world.journal().ofKind("back-ignored");
    if (c.record) {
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
  EXPECT_EQ(out.str().substr(0, out.str().find('\n')), "0.000 seed 42");
}

}  // namespace
