/*
 * Ties each engagement component type to the text name under which it is added to the registry.
 */
#include "engagement/register.h"

#include "engagement/rate_us_controller.h"
#include "engagement/share_my_app.h"
#include "engine/component_type.h"

namespace engagement {

void registerTypes(engine::ComponentRegistry& registry) {
  registry.add<RateUsController>("RateUsController");
  registry.add<ShareMyApp>("ShareMyApp");
}

}  // namespace engagement
