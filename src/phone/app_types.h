#pragma once

namespace engine {
class ComponentRegistry;
}

namespace phone {

// Registers every component type of the app: the ads', the app shell's, the guide's and the
// engagement's, as the scenes name them.
void registerAppTypes(engine::ComponentRegistry& registry);

}  // namespace phone
