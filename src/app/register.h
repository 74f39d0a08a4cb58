#pragma once

namespace engine {
class ComponentRegistry;
}

namespace app {

// Registers the app shell's component types: "Loading", "GdprUpdated", "CheckConnection",
// "TryAgain", "GoToScene" and "SafeArea".
void registerTypes(engine::ComponentRegistry& registry);

}  // namespace app
