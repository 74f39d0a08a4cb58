#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace cli {
class World;
}
namespace engine {
class Runtime;
}

namespace bench {

// Object paths of the default app's buttons.
inline constexpr const char* kConsentButton = "Canvas/SafePanel/Confirm";
inline constexpr const char* kNextTipButton = "Canvas/SafePanel/Next";
inline constexpr const char* kPreviousTipButton = "Canvas/SafePanel/Prev";
inline constexpr const char* kGuideScene = "RobloxGuide0";

// The default app on a fresh device, on the first tip of the guide once the start-up has
// settled: consent given, the interstitial it asked for shown and closed, both ads loaded again.
// Throws std::runtime_error when the app does not get there.
std::unique_ptr<cli::World> worldOnAGuideTip(const std::filesystem::path& content);

// The components whose update() a frame calls: the enabled ones on visible objects (kept ones
// included) whose type has an update() of its own.
int updatingComponents(const engine::Runtime& runtime);

}  // namespace bench
