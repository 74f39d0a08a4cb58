#include "guide/register.h"

#include "engine/component_type.h"
#include "guide/mod_installer.h"
#include "guide/roblox_final.h"
#include "guide/roblox_guide_contoller.h"

namespace guide {

void registerTypes(engine::ComponentRegistry& registry) {
  registry.add<RobloxGuideContoller>("RobloxGuideContoller");
  registry.add<RobloxFinal>("RobloxFinal");
  registry.add<ModInstaller>("ModInstaller");
}

}  // namespace guide
