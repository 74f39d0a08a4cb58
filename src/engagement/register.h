#pragma once

namespace engine {
class ComponentRegistry;
}

namespace engagement {

// Registers the engagement component types ("RateUsController", "ShareMyApp") with the
// runtime's registry.
void registerTypes(engine::ComponentRegistry& registry);

}  // namespace engagement
