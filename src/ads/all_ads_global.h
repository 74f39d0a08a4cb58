#pragma once

#include <functional>

#include "ads/all_ads.h"
#include "engine/ref.h"

namespace ads {

// The manager's process-wide state: which manager is kept, and who watches its overlay.
struct AllAdsGlobal {
  engine::ComponentRef<AllAds> instance;
  std::function<void(bool)> overlayObserver;
};

}  // namespace ads
