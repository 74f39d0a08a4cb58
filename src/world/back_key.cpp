#include "world/back_key.h"

#include <string>

#include "host/desktop_device.h"
#include "host/sim_ad_sdk.h"
#include "world/world.h"

namespace cli {

host::BackResult pressBack(World& world) {
  const host::BackResult result = world.device().screen().back();
  switch (result) {
    case host::BackResult::ToApp:
      world.journal().record("back", "");
      break;
    case host::BackResult::UnderAd: {
      const auto ad = world.ads().displayed();
      const std::string kind = ad ? std::string(platform::adKindName(ad->kind)) + " " : "";
      world.journal().record("back-ignored", kind + "ad on screen");
      break;
    }
    case host::BackResult::NoApp:
      world.journal().record("back-ignored", "no app on screen");
      break;
  }
  return result;
}

}  // namespace cli
