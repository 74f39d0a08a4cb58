/*
 * Hands the back key to the device's screen and writes one journal line for the outcome, which the
 * caller gets back unchanged.
 */
#include "world/back_key.h"

#include <string>

#include "host/desktop_device.h"
#include "host/sim_ad_sdk.h"
#include "world/world.h"

namespace cli {

screen::BackResult pressBack(World& world) {
  const screen::BackResult result = world.device().screen().back();
  switch (result) {
    case screen::BackResult::ToApp:
      world.journal().record("back", "");
      break;
    case screen::BackResult::UnderAd: {
      const auto ad = world.ads().displayed();
      // The space goes with the kind, so that without a displayed ad the reason reads "ad on
      // screen".
      const std::string kind = ad ? std::string(platform::adKindName(ad->kind)) + " " : "";
      world.journal().record("back-ignored", kind + "ad on screen");
      break;
    }
    case screen::BackResult::NoApp:
      world.journal().record("back-ignored", "no app on screen");
      break;
  }
  return result;
}

}  // namespace cli
