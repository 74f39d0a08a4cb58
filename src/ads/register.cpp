/*
 * Puts the ad manager in the registry under its class name.
 */
#include "ads/register.h"

#include "ads/all_ads.h"
#include "engine/component_type.h"

namespace ads {

void registerTypes(engine::ComponentRegistry& registry) {
  registry.add<AllAds>("AllAds");
}

}  // namespace ads
