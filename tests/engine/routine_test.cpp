/*
 * Checks when routines and delayed calls by name run, in which order, and what ends them. Each
 * test loads a scene with one object whose Timed component picks, by its mode, what to schedule in
 * start(), then advances the frames by hand. Timed notes what ran, with the frame number, in the
 * runtime's Trace, and Held counts released routines in the runtime's Released. Loading a scene
 * does not yet run start(): that happens in the first frame, so a test can still change the
 * component in between.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/runtime.h"
#include "support/lifecycle_probe.h"
#include "support/test_runtime.h"

namespace {

using testing::ElementsAre;
using testsupport::Trace;

// Kept as a global of the runtime, so that the routine that adds to it and the test that reads it
// share one count, and each test's runtime begins at 0.
struct Released {
  int count = 0;
};

// Counts its own destruction, to show what a routine holds is released with it.
struct Held {
  explicit Held(Released& r) : released(&r) {}
  // A copy would be destroyed too and would count the same release twice.
  Held(const Held&) = delete;
  ~Held() { ++released->count; }
  Released* released;
};

// A bare value that tells nobody of its change. The scheduler can learn of it only by asking
// done() again.
struct Flag : engine::Pending {
  bool value = false;
  bool done() const override { return value; }
};

class Timed : public engine::Component {
 public:
  // A delayed call finds an operation by the name given here. There is no "Pong", and the "invoke"
  // mode relies on that.
  static void describe(engine::TypeBuilder<Timed>& t) {
    t.field("mode", &Timed::mode)
        .op("Ping", &Timed::Ping)
        .op("Count", &Timed::Count)
        .op("Spawn", &Timed::Spawn);
  }
  std::string mode;
  int evaluations = 0;
  bool ready = false;
  Flag flag;

  void Ping() { note("Ping"); }
  void Count(int n) { note("Count " + std::to_string(n)); }
  // Starts more routines than the scheduler's list has room for, from a delayed call.
  void Spawn() {
    // A routine runs up to its first wait as soon as it is started. As pinged() begins with a
    // wait, none of the eight writes its note before "Spawn" is noted.
    for (int i = 0; i < 8; ++i)
      startRoutine(pinged());
    note("Spawn");
  }
  void note(const std::string& s) {
    runtime().global<Trace>().lines.push_back(s + " @" + std::to_string(runtime().frameCount()));
  }

 protected:
  void start() override {
    if (mode == "seconds") startRoutine(seconds());
    if (mode == "until") startRoutine(until());
    if (mode == "pending") startRoutine(pending());
    if (mode == "hold") startRoutine(hold());
    if (mode == "throw") startRoutine(fail());
    if (mode == "throwing-condition") startRoutine(throwingCondition());
    // The lengths are 0.5, 0.5 and 0 seconds, so the last one scheduled is the first one due. That
    // tells the order of scheduling apart from the order of due times.
    if (mode == "order") {
      invoke("Ping", 0.5f);
      startRoutine(seconds());
      invoke("Ping", 0.0f);
    }
    if (mode == "tenth") {
      startRoutine(tenth());
      invoke("Ping", 0.1f);
    }
    if (mode == "spawn") {
      startRoutine(spawner());
      invoke("Spawn", 0.1f);
    }
    if (mode == "invoke") {
      invoke("Ping", 2.0f);
      invoke("Pong", 1.0f);
      invoke("Count", 1.0f);
    }
  }

 private:
  engine::Routine seconds() {
    note("begin");
    co_await engine::waitSeconds(0.5f);
    note("half");
  }
  engine::Routine tenth() {
    co_await engine::waitSeconds(0.1f);
    note("tenth");
  }
  // Schedules more calls than the scheduler's list has room for, from a routine's step.
  engine::Routine spawner() {
    co_await engine::waitSeconds(0.1f);
    for (int i = 0; i < 8; ++i)
      invoke("Ping", 0.0f);
    note("spawned");
  }
  engine::Routine pinged() {
    co_await engine::waitSeconds(0.0f);
    note("pinged");
  }
  engine::Routine until() {
    // The condition reads the component's own members at each evaluation, so a test can change
    // ready between frames and count the evaluations from outside.
    co_await engine::waitUntil([this] {
      ++evaluations;
      return ready;
    });
    note("ready");
  }
  engine::Routine pending() {
    co_await engine::waitFor(flag);
    note("flag");
  }
  engine::Routine hold() {
    // A local of the coroutine lives in its frame across the wait. It is destroyed when the
    // routine is, even though the body never gets past the wait.
    Held held(runtime().global<Released>());
    co_await engine::waitSeconds(100.0f);
    note("never");
  }
  engine::Routine throwingCondition() {
    Held held(runtime().global<Released>());
    // The return type is written out because a body that only throws would be deduced as void,
    // which is no condition.
    co_await engine::waitUntil([]() -> bool { throw std::runtime_error("bad condition"); });
    note("never");
  }
  engine::Routine fail() {
    // The wait makes the error arise in a step the scheduler resumes, not inside the
    // startRoutine() call.
    co_await engine::waitSeconds(0.1f);
    throw std::runtime_error("boom");
  }
};

class Routines : public testing::Test {
 protected:
  void SetUp() override { app.registry.add<Timed>("Timed"); }
  // The mode is put into the JSON as it is, so it must be a plain word without quotes or
  // backslashes.
  Timed& start(const std::string& mode) {
    app.scenes.scene(
        "S", R"([{"name": "T", "components": [{"type": "Timed", "fields": {"mode": ")" + mode +
                 R"("}}]}])");
    app.scenes.scene("Empty", "[]");
    app.start("S");
    return *app->find("T")->component<Timed>();
  }
  std::vector<std::string>& trace() { return app->global<Trace>().lines; }
  testsupport::TestRuntime app;
};

TEST_F(Routines, WaitSecondsResumesAtTheFirstFrameThatReachesTheDelay) {
  start("seconds");
  app->frame(0.1);  // frame 1: start, first step runs at once
  EXPECT_THAT(trace(), ElementsAre("begin @1"));
  for (int i = 0; i < 4; ++i)
    app->frame(0.1);  // 0.4 s after suspension
  EXPECT_EQ(trace().size(), 1u);
  app->frame(0.1);
  EXPECT_THAT(trace(), ElementsAre("begin @1", "half @6"));
}

TEST_F(Routines, AFloatLengthLastsTheDecimalItWasWrittenAs) {
  start("tenth");
  // 0.1f is a little over 0.1: six frames of 1/60 s must still reach it.
  for (int i = 0; i < 7; ++i)
    app->frame(1.0 / 60);
  EXPECT_THAT(trace(), ElementsAre("tenth @7", "Ping @7"));
}

TEST_F(Routines, LongWaitsCostOnlyVirtualTime) {
  start("hold");
  app->runFor(13.0);
  EXPECT_NEAR(app->time(), 13.0, 1e-6);
  // 13 s at 60 frames a second make 780 frames.
  EXPECT_EQ(app->frameCount(), 780u);
}

TEST_F(Routines, WaitUntilIsFirstEvaluatedInTheNextFrameAndEndsOnFirstTrue) {
  Timed& t = start("until");
  t.ready = true;  // already true: still waits for the next frame's evaluation
  app->frame(0.1);
  EXPECT_EQ(t.evaluations, 0);
  app->frame(0.1);
  EXPECT_EQ(t.evaluations, 1);
  EXPECT_THAT(trace(), ElementsAre("ready @2"));
}

TEST_F(Routines, WaitUntilKeepsEvaluatingOncePerFrame) {
  Timed& t = start("until");
  for (int i = 0; i < 4; ++i)
    app->frame(0.1);
  // Frame 1 only reaches the wait. Frames 2, 3 and 4 evaluate the condition once each, and frame 5
  // makes it four.
  EXPECT_EQ(t.evaluations, 3);
  t.ready = true;
  app->frame(0.1);
  EXPECT_EQ(t.evaluations, 4);
  EXPECT_THAT(trace(), ElementsAre("ready @5"));
}

TEST_F(Routines, WaitForPendingResumesWhenDone) {
  Timed& t = start("pending");
  app->frame(0.1);
  app->frame(0.1);
  EXPECT_TRUE(trace().empty());
  t.flag.value = true;
  app->frame(0.1);
  EXPECT_THAT(trace(), ElementsAre("flag @3"));
}

TEST_F(Routines, RoutineEndsWithItsComponentAndReleasesWhatItHolds) {
  start("hold");
  app->frame(0.1);
  EXPECT_EQ(app->global<Released>().count, 0);
  app->loadScene("Empty");
  app->frame(0.1);
  EXPECT_EQ(app->global<Released>().count, 1);
  // This goes well past the 100 s of the wait, so a routine that had outlived its component would
  // have noted "never".
  app->runFor(200.0);
  EXPECT_TRUE(trace().empty());
}

TEST_F(Routines, HidingTheObjectStopsItsRoutines) {
  start("hold");
  app->frame(0.1);
  app->find("T")->setShown(false);
  // No frame runs in between: hiding destroys the routine within the call itself.
  EXPECT_EQ(app->global<Released>().count, 1);
}

TEST_F(Routines, AnErrorEndsTheRoutineWithALogLineAndTheAppGoesOn) {
  start("throw");
  app->runFor(1.0);
  EXPECT_TRUE(app->log().contains("T: Timed: routine ended by an error: boom"));
  app->frame(0.1);
}

TEST_F(Routines, AConditionThatThrowsEndsItsRoutineOnceAndReleasesWhatItHolds) {
  start("throwing-condition");
  app->runFor(1.0);
  const auto& lines = app->log().lines();
  // The condition is asked again in each frame, so a routine kept after its failure would log the
  // same line many times within this second.
  EXPECT_EQ(
      std::count(lines.begin(), lines.end(), "T: Timed: routine ended by an error: bad condition"),
      1)
      << testing::PrintToString(lines);
  EXPECT_EQ(app->global<Released>().count, 1);
  EXPECT_TRUE(trace().empty());
}

TEST_F(Routines, DelayedCallsByNameRunWhenDueAndUnknownOrArgumentTakingOnesAreLogged) {
  start("invoke");
  EXPECT_TRUE(app->log().lines().empty());
  // The names are looked up when the call is scheduled. Both errors are there after the first
  // frame, although the calls would be due a second later.
  app->frame(0.1);
  // A delayed call passes no argument, so an operation that takes one is never called.
  EXPECT_THAT(app->log().lines(),
              ElementsAre("T: Timed: delayed call of \"Pong\" failed: no operation of that name",
                          "T: Timed: delayed call of \"Count\" failed: it takes an integer "
                          "argument"));
  app->runFor(1.95);  // due at 2.1, it is now 2.05
  EXPECT_TRUE(trace().empty());
  app->runFor(0.1);
  EXPECT_THAT(trace(), ElementsAre(testing::StartsWith("Ping @")));
}

TEST_F(Routines, DelayedCallIsDroppedWhenItsComponentEnds) {
  start("invoke");
  app->frame(0.1);
  app->loadScene("Empty");
  app->frame(0.1);
  app->runFor(5.0);
  EXPECT_TRUE(trace().empty());
}

TEST_F(Routines, WorkScheduledWhileTheSchedulerRunsWaitsForTheNextFrame) {
  start("spawn");
  app->frame(0.1);
  app->frame(0.1);
  EXPECT_THAT(trace(), ElementsAre("spawned @2", "Spawn @2"));
  trace().clear();
  app->frame(0.1);
  // Both the spawner and Spawn() run in frame 2, and what they schedule with no delay still waits
  // for frame 3. The spawner went first, so its eight calls come before the eight routines.
  std::vector<std::string> expected(8, "Ping @3");
  expected.insert(expected.end(), 8, "pinged @3");
  EXPECT_EQ(trace(), expected);
}

TEST_F(Routines, DueRoutinesAndDelayedCallsRunInTheOrderTheyWereScheduled) {
  start("order");
  app->frame(0.1);
  trace().clear();
  // One long frame makes all three due together, so that only the order of scheduling can decide.
  app->frame(0.5);
  EXPECT_THAT(trace(), ElementsAre("Ping @2", "half @2", "Ping @2"));
}

}  // namespace
