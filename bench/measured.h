#pragma once

// The pieces of work the table times, one function each. Their names are C names so that
// callgrind can collect exactly one of them (--toggle-collect=NAME) and count its instructions;
// they are never inlined, so the name is there to be found.

namespace cli {
class World;
}
namespace engine {
class ComponentRegistry;
}
namespace bench {
class BareComponent;
}

extern "C" {

// `frames` frames of 1/60 s of the app.
void companion_bench_steady_frames(cli::World* world, long frames);
// `frames` rounds of one virtual update() per component.
void companion_bench_bare_frames(bench::BareComponent* const* components, long count, long frames);
// Taps the button at `buttonPath` of the active scene and runs frames until the scene it loads has
// run its first frame. False when the button refused the tap or no scene came within ten seconds.
bool companion_bench_page_turn(cli::World* world, const char* buttonPath);
// Reads and parses `<scenesFolder>/<scene>.json`, as a scene load without the preloaded scenes
// would. False when the scene has errors.
bool companion_bench_scene_parse(const char* scenesFolder, const char* scene,
                                 const engine::ComponentRegistry* registry);
// `seconds` of app time.
void companion_bench_app_time(cli::World* world, double seconds);
}
