// A steady frame must not allocate: this binary counts the allocations the frame thread makes while
// a flag is on.
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "support/allocation_counter.h"
#include "support/test_runtime.h"

namespace {

// Per-frame work, a routine on a timer and one on a condition, as the app's screens have.
class Busy : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<Busy>& t) { t.op("Tick", &Busy::Tick); }
  int updates = 0;
  int ticks = 0;
  void Tick() { ++ticks; }

 protected:
  void start() override {
    startRoutine(timer());
    startRoutine(watcher());
  }
  void update() override { ++updates; }

 private:
  engine::Routine timer() {
    for (;;)
      co_await engine::waitSeconds(0.25f);
  }
  engine::Routine watcher() {
    co_await engine::waitUntil([this] { return updates < 0; });
  }
};

TEST(SteadyFrame, AllocatesNothing) {
  testsupport::TestRuntime app;
  app.registry.add<Busy>("Busy");
  app.scenes.scene("S", R"([{"name": "A", "components": [{"type": "Busy"}]},
                            {"name": "B", "components": [{"type": "Busy"}],
                             "children": [{"name": "C", "text": {"text": "x"}}]}])");
  app.start("S");
  app->runFor(1.0);
  testsupport::AllocationCount count;
  app->runFor(10.0);
  EXPECT_EQ(count.stop(), 0);
  EXPECT_GT(app->find("A")->component<Busy>()->updates, 600);
}

}  // namespace
