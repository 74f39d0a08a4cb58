#include "measured.h"

#include <memory>

#include "bare_loop.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "engine/scene_data.h"
#include "world/world.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// A root object of the active scene (not one kept across loads): it goes when another scene
// comes in.
std::weak_ptr<engine::Object> aRootOfTheScene(const engine::Runtime& runtime) {
  for (const auto& root : runtime.roots()) {
    if (!root->keptAcrossLoads()) return root;
  }
  return {};
}

}  // namespace

extern "C" {

[[gnu::noinline]] void companion_bench_steady_frames(cli::World* world, long frames) {
  for (long i = 0; i < frames; ++i)
    world->frame(kFrame);
}

[[gnu::noinline]] void companion_bench_bare_frames(bench::BareComponent* const* components,
                                                   long count, long frames) {
  for (long f = 0; f < frames; ++f) {
    for (long i = 0; i < count; ++i)
      components[i]->update();
  }
}

[[gnu::noinline]] bool companion_bench_page_turn(cli::World* world, const char* buttonPath) {
  engine::Runtime* runtime = world->runtime();
  engine::Object* button = runtime ? runtime->find(buttonPath) : nullptr;
  const std::weak_ptr<engine::Object> leaving =
      runtime ? aRootOfTheScene(*runtime) : std::weak_ptr<engine::Object>{};
  if (!button || leaving.expired() || !runtime->tap(*button)) return false;
  // The tap is delivered in the next frame, the scene it asks for comes in at the end of a frame,
  // and its first frame is the one after that.
  for (int frames = 0; frames < 600; ++frames) {
    world->frame(kFrame);
    if (leaving.expired()) {
      world->frame(kFrame);
      return true;
    }
  }
  return false;
}

[[gnu::noinline]] bool companion_bench_scene_parse(const char* scenesFolder, const char* scene,
                                                   const engine::ComponentRegistry* registry) {
  engine::SceneLibrary library(scenesFolder, *registry);
  return library.get(scene).hasValue();
}

[[gnu::noinline]] void companion_bench_app_time(cli::World* world, double seconds) {
  world->wait(seconds);
}
}
