// The world has one clock: the journal stamps what the simulated networks answer on the same
// time, and a restarted process keeps the beat of the first, whatever ran before it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/curl_http_client.h"
#include "host/desktop_device.h"
#include "host/journal.h"
#include "world/world.h"

namespace {

struct Timed {
  double time = 0.0;  // seconds since the process started
  std::string line;
};

// The network's answers, the ad network's answers and what the app makes of them, from `since`.
std::vector<Timed> answersSince(const host::Journal& journal, double since) {
  std::vector<Timed> out;
  for (const auto& e : journal.entries()) {
    if (e.time < since) continue;
    if (e.kind == "http" || e.kind == "log" || e.kind == "ad-load" || e.kind == "scene") {
      out.push_back({e.time - since, e.kind + " " + e.detail});
    }
  }
  return out;
}

TEST(WorldClock, ARestartedProcessAnswersOnTheBeatOfTheFirst) {
  cli::WorldOptions options;
  options.content = std::string(std::getenv("COMPANION_SOURCE_DIR")) + "/content";
  cli::World world(options);
  const auto started = world.start();
  ASSERT_TRUE(started) << started.error().message;
  world.wait(3);
  EXPECT_EQ(world.journal().now(), world.now());
  world.wait(3);
  const auto first = answersSince(world.journal(), 0.0);
  world.stop();
  world.wait(0.25);  // time passes with no app running too

  const double restart = world.now();
  const auto restarted = world.start();
  ASSERT_TRUE(restarted) << restarted.error().message;
  world.wait(3);
  EXPECT_EQ(world.journal().now(), world.now());
  const auto second = answersSince(world.journal(), restart);

  ASSERT_GT(second.size(), 5u);
  ASSERT_GE(first.size(), second.size());
  for (std::size_t i = 0; i < second.size(); ++i) {
    EXPECT_EQ(second[i].line, first[i].line);
    EXPECT_NEAR(second[i].time, first[i].time, 1e-9) << second[i].line;
  }
}

// The device's date is the scenario's day 15 on the simulated network, the machine's clock on the
// real one, and what a script sets on either.
TEST(WorldClock, TheDeviceDateIsTheMachinesOnTheRealNetwork) {
  cli::WorldOptions simulated;
  simulated.content = std::string(std::getenv("COMPANION_SOURCE_DIR")) + "/content";
  cli::WorldOptions real = simulated;
  real.realHttp = [](const host::CurlHttpOptions&, host::Journal*) {
    return std::unique_ptr<host::PolledHttpClient>();
  };
  cli::World onSimulated(simulated);
  EXPECT_EQ(onSimulated.device().android().settings().utcDayOfMonth, 15);
  cli::World onReal(real);
  EXPECT_EQ(onReal.device().android().settings().utcDayOfMonth, std::nullopt);
  onReal.setDeviceDay(3);
  EXPECT_EQ(onReal.device().android().settings().utcDayOfMonth, 3);
}

TEST(WorldClock, AnAfterFrameHookFollowsEveryAppFrameWhileItsConnectionStands) {
  cli::WorldOptions options;
  options.content = std::string(std::getenv("COMPANION_SOURCE_DIR")) + "/content";
  cli::World world(options);
  ASSERT_TRUE(world.start());
  std::vector<std::uint64_t> frames;
  engine::Connection hook =
      world.addAfterFrameHook([&] { frames.push_back(world.runtime()->frameCount()); });
  const std::uint64_t before = world.runtime()->frameCount();
  world.wait(0.5);
  ASSERT_EQ(frames.size(), 30u);
  EXPECT_EQ(frames.front(), before + 1);
  EXPECT_EQ(frames.back(), before + 30);
  hook.reset();
  world.wait(0.5);
  EXPECT_EQ(frames.size(), 30u);
}

}  // namespace
