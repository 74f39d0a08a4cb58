// Scene files, against every component type of the app and the default content's scene names: a
// text gives a scene or its errors.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "ads/register.h"
#include "app/register.h"
#include "engagement/register.h"
#include "engine/check.h"
#include "engine/scene_data.h"
#include "guide/register.h"

namespace {

struct App {
  engine::ComponentRegistry registry;
  std::set<std::string, std::less<>> scenes;

  App() {
    ads::registerTypes(registry);
    app::registerTypes(registry);
    guide::registerTypes(registry);
    engagement::registerTypes(registry);
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(COMPANION_CONTENT_DIR) / "scenes"))
      scenes.insert(entry.path().stem().string());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const App app;
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  const auto parsed =
      engine::parseScene(json, "Fuzzed.json", app.registry,
                         [](std::string_view name) { return app.scenes.contains(name); });
  ENGINE_CHECK(parsed ? *parsed != nullptr : !parsed.error().empty(), "a scene or its errors");
  return 0;
}
