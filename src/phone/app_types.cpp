/*
 * Fills the caller's registry by letting each of the four modules add its own component types in
 * turn.
 */
#include "phone/app_types.h"

#include "ads/register.h"
#include "app/register.h"
#include "engagement/register.h"
#include "guide/register.h"

namespace phone {

void registerAppTypes(engine::ComponentRegistry& registry) {
  ads::registerTypes(registry);
  app::registerTypes(registry);
  guide::registerTypes(registry);
  engagement::registerTypes(registry);
}

}  // namespace phone
