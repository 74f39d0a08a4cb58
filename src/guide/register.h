#pragma once

namespace engine {
class ComponentRegistry;
}

namespace guide {

// Registers the guide's component types ("RobloxGuideContoller", "RobloxFinal", "ModInstaller")
// with the runtime's registry.
void registerTypes(engine::ComponentRegistry& registry);

}  // namespace guide
