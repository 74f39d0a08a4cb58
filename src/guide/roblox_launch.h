#pragma once

#include <string>
#include <string_view>

#include "engine/expected.h"

namespace platform {
class JavaBridge;
}

namespace guide {

// The Roblox client's package, the activity that takes place links, and the link's prefix.
inline constexpr std::string_view kRobloxPackage = "com.roblox.client";
inline constexpr std::string_view kRobloxLaunchActivity =
    "com.roblox.client.ActivityProtocolLaunch";
inline constexpr std::string_view kPlaceLinkPrefix = "robloxmobile://placeID=";

// Starts the Roblox client on the place through the Java bridge: the client's launch intent,
// addressed to its protocol activity, with the VIEW action and the place link as its data. The
// calls are made one by one and the first that fails (or gives no object where one is needed)
// ends the launch; nothing is started then, and the error names that step.
engine::Expected<void> launchRobloxPlace(platform::JavaBridge& bridge, std::string_view placeId);

}  // namespace guide
