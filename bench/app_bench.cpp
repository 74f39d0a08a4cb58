#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "preview/screenshotter.h"
#include "world/world.h"

namespace {

cli::WorldOptions defaultApp() {
  cli::WorldOptions o;
  o.content = COMPANION_CONTENT_DIR;
  return o;
}

// Ten minutes of app time on the first tip, with the ad manager and its routines running.
void TenMinutesOnTheGuide(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    cli::World world(defaultApp());
    if (!world.start()) {
      state.SkipWithError("the app did not start");
      state.ResumeTiming();
      break;
    }
    world.wait(5);
    state.ResumeTiming();
    world.wait(600);
    benchmark::DoNotOptimize(world.now());
  }
}
BENCHMARK(TenMinutesOnTheGuide)->Unit(benchmark::kMillisecond);

// Rendering one phone screen offscreen, and rendering it and writing the PNG.
void Screenshot(benchmark::State& state) {
  cli::World world(defaultApp());
  if (!world.start()) {
    state.SkipWithError("the app did not start");
    return;
  }
  world.wait(6);
  preview::Screenshotter shooter(COMPANION_CONTENT_DIR, 1080, 2340);
  const auto file = std::filesystem::temp_directory_path() / "companion-bench-shot.png";
  const bool save = state.range(0) != 0;
  for (auto _ : state) {
    if (save) {
      shooter.save(*world.runtime(), {}, file);
    } else {
      benchmark::DoNotOptimize(&shooter.render(*world.runtime(), {}));
    }
  }
  std::filesystem::remove(file);
}
BENCHMARK(Screenshot)->Arg(0)->Arg(1)->ArgNames({"save"})->Unit(benchmark::kMillisecond);

}  // namespace
