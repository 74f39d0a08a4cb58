// Scene files, against every component type of the app: a text gives a scene or its errors.
#include <cstdint>
#include <string_view>

#include "ads/register.h"
#include "app/register.h"
#include "engagement/register.h"
#include "engine/check.h"
#include "engine/scene_data.h"
#include "guide/register.h"

namespace {

const engine::ComponentRegistry& registry() {
  static const engine::ComponentRegistry all = [] {
    engine::ComponentRegistry r;
    ads::registerTypes(r);
    app::registerTypes(r);
    guide::registerTypes(r);
    engagement::registerTypes(r);
    return r;
  }();
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  const auto parsed = engine::parseScene(json, "Fuzzed.json", registry());
  ENGINE_CHECK((parsed.scene != nullptr) != !parsed.errors.empty(), "a scene or its errors");
  return 0;
}
