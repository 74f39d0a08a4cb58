/*
 * Times one engine frame of 1/60 s over a hundred objects, each with a component that counts its
 * updates and keeps a waiting routine.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/runtime.h"
#include "support/test_runtime.h"

namespace {

// A component with a little per-frame work and a routine that waits, as screens have.
class Ticker : public engine::Component {
 public:
  static void describe(engine::TypeBuilder<Ticker>&) {}
  int ticks = 0;

 protected:
  void start() override { startRoutine(pace()); }
  void update() override { ++ticks; }

 private:
  engine::Routine pace() {
    // The routine never ends: at 1/60 s a frame, each wait of 0.5 s spans about 30 frames.
    for (;;)
      co_await engine::waitSeconds(0.5f);
  }
};

void OneFrameOfAHundredComponents(benchmark::State& state) {
  testsupport::TestRuntime app;
  app.registry.add<Ticker>("Ticker");
  std::string objects = "[";
  for (int i = 0; i < 100; ++i) {
    // The comma goes before every object but the first, so the array stays valid JSON.
    objects += (i ? "," : "") + std::string(R"({"name": "T)") + std::to_string(i) +
               R"(", "components": [{"type": "Ticker"}]})";
  }
  app.scenes.scene("S", objects + "]");
  app.start("S");
  // Run untimed, so that work done only in the first frame is left out.
  app->frame(1.0 / 60);
  for (auto _ : state)
    app->frame(1.0 / 60);
}
BENCHMARK(OneFrameOfAHundredComponents);

}  // namespace
