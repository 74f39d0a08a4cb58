#pragma once

namespace engine {
class ComponentRegistry;
}

namespace ads {

// Registers the advertising component types ("AllAds") with the runtime's registry.
void registerTypes(engine::ComponentRegistry& registry);

}  // namespace ads
