// A failed preference save reaches the trace: on virtual time in the frame after the save was
// queued, every run alike, and at the end of the process when it is still on its way; in real
// time the frame thread never waits for the disk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime.h"
#include "host/desktop_device.h"
#include "host/journal.h"
#include "world/world.h"

namespace {

constexpr double kFrame = 1.0 / 60;

cli::WorldOptions contentOptions() {
  cli::WorldOptions options;
  options.content = std::string(std::getenv("COMPANION_SOURCE_DIR")) + "/content";
  return options;
}

// The "Preferences not saved" lines of the journal, with their times.
std::vector<double> failedSaveTimes(const host::Journal& journal) {
  std::vector<double> times;
  for (const auto& e : journal.entries()) {
    if (e.kind == "log" && e.detail.starts_with("Preferences not saved: ")) {
      EXPECT_THAT(e.detail, testing::HasSubstr("No space left on device"));
      times.push_back(e.time);
    }
  }
  return times;
}

// A disk that is full and slow to say so: each save's first step fails after a while of real
// time, far longer than the frames of virtual time take.
host::AtomicWriteFaultHook slowFullDisk() {
  return [](host::AtomicWriteStep) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return ENOSPC;
  };
}

TEST(SaveFailures, OnVirtualTimeAFailedSaveIsLoggedInTheNextFrame) {
  cli::World world(contentOptions());
  ASSERT_TRUE(world.start());
  world.wait(1);
  world.device().preferences().setFaultHook(slowFullDisk());
  std::vector<double> queuedAt;
  for (int save = 0; save < 3; ++save) {
    queuedAt.push_back(world.now());
    world.device().preferences().setInt("tries", save);
    world.wait(0.5);
  }
  const std::vector<double> logged = failedSaveTimes(world.journal());
  ASSERT_EQ(logged.size(), queuedAt.size());
  for (std::size_t i = 0; i < logged.size(); ++i)
    EXPECT_NEAR(logged[i], queuedAt[i] + kFrame, 1e-9) << "save " << i;
  // The trace says so in a line of its own beside the log's, after the write's "pref" line.
  const auto notSaved = world.journal().ofKind("pref-not-saved");
  ASSERT_EQ(notSaved.size(), queuedAt.size());
  for (std::size_t i = 0; i < notSaved.size(); ++i) {
    EXPECT_DOUBLE_EQ(notSaved[i].time, logged[i]);
    EXPECT_THAT(notSaved[i].detail, testing::HasSubstr("No space left on device"));
  }
}

TEST(SaveFailures, ASaveStillOnItsWayWhenTheAppStopsIsReported) {
  cli::World world(contentOptions());
  ASSERT_TRUE(world.start());
  world.wait(1);
  world.device().preferences().setFaultHook(slowFullDisk());
  world.device().preferences().setInt("tries", 1);
  const double stoppedAt = world.now();
  world.stop();
  EXPECT_THAT(failedSaveTimes(world.journal()), testing::ElementsAre(stoppedAt));
}

TEST(SaveFailures, InRealTimeAFrameDoesNotWaitForTheDisk) {
  cli::World world(contentOptions());
  ASSERT_TRUE(world.start());
  world.frame(kFrame);
  std::promise<void> diskAnswers;
  std::shared_future<void> answered = diskAnswers.get_future().share();
  world.device().preferences().setFaultHook([answered](host::AtomicWriteStep) {
    answered.wait();
    return ENOSPC;
  });
  world.device().preferences().setInt("tries", 1);
  // Were the frames to wait for the save, they would never end.
  for (int i = 0; i < 5; ++i)
    world.frame(kFrame);
  EXPECT_TRUE(failedSaveTimes(world.journal()).empty());

  diskAnswers.set_value();
  world.device().finishSaves();
  world.frame(kFrame);
  EXPECT_THAT(failedSaveTimes(world.journal()), testing::ElementsAre(world.now()));
}

}  // namespace
