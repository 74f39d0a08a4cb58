// A steady frame must not allocate: this binary counts every allocation made while a flag is on.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/runtime.h"
#include "support/test_runtime.h"

// The replacements below pair malloc with free, which the compiler cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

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
  counting = true;
  app->runFor(10.0);
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_GT(app->find("A")->component<Busy>()->updates, 600);
}

}  // namespace
