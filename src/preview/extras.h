#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ad_sdk.h"

namespace preview {

// A full-screen ad of the simulated ad network, while it is displayed.
struct AdOnScreen {
  platform::AdKind kind = platform::AdKind::Interstitial;
  std::string unit;
  // Rewarded ads: seconds left until the reward is earned, 0 once it is. Unset for interstitials.
  std::optional<double> rewardIn;
};

// What the simulated world shows on top of the app's own screen.
struct Extras {
  std::optional<AdOnScreen> ad;
  // Recent toasts, oldest first; the last few are drawn.
  std::vector<std::string> toasts;
  // The last started intents and opened URIs, one short line each, oldest first; the last few
  // are drawn.
  std::vector<std::string> intents;
};

// How many of the most recent toasts and intent lines are drawn.
inline constexpr std::size_t kShownToasts = 3;
inline constexpr std::size_t kShownIntents = 3;

}  // namespace preview
