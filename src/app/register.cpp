/*
 * Enters the app's screen components in the registry, each under its class name.
 */
#include "app/register.h"

#include "app/check_connection.h"
#include "app/gdpr_updated.h"
#include "app/go_to_scene.h"
#include "app/loading.h"
#include "app/safe_area.h"
#include "app/try_again.h"
#include "engine/component_type.h"

namespace app {

void registerTypes(engine::ComponentRegistry& registry) {
  // The name is a separate string, so renaming a class leaves its registered name unchanged.
  registry.add<Loading>("Loading");
  registry.add<GdprUpdated>("GdprUpdated");
  registry.add<CheckConnection>("CheckConnection");
  registry.add<TryAgain>("TryAgain");
  registry.add<GoToScene>("GoToScene");
  registry.add<SafeArea>("SafeArea");
}

}  // namespace app
