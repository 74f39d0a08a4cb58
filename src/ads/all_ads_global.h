#pragma once

#include "ads/all_ads.h"
#include "engine/connection.h"
#include "engine/ref.h"

namespace ads {

// The manager's process-wide state: which manager is kept, and who watches its overlay.
struct AllAdsGlobal {
  engine::ComponentRef<AllAds> instance;
  engine::Signal<bool> overlayObservers;
};

}  // namespace ads
