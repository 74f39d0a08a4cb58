#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/expected.h"

namespace config {

// The deployment's values as read from the settings file, every form checked.
struct AppSettings {
  std::string gameName;
  std::string placeId;
  std::array<std::string, 6> interstitialUnits;
  std::array<std::string, 6> rewardedUnits;
  std::string pushAppId;
  std::string adSdkKey;
  std::string timeServiceHost;
  std::string probeUrl;
  std::string pluginClass;
  std::string appIdentifier;
  std::string productName;
};

// The environment variable through which a deployment supplies its real SDK key.
inline constexpr std::string_view kSdkKeyVariable = "COMPANION_AD_SDK_KEY";

// Parses and checks the TOML text of the settings file named `fileName`. A non-empty
// `sdkKeyOverride` (from kSdkKeyVariable) replaces the file's SDK key and is checked in its place.
// Answers the settings, or every problem found, each line naming the file (or the environment
// variable), the key and what is wrong. A message never quotes the SDK key.
engine::Expected<AppSettings, engine::Errors> readSettings(
    std::string_view text, std::string_view fileName,
    const std::optional<std::string>& sdkKeyOverride = std::nullopt);

// The C++ source that defines the static fields of app::atad_gm from checked settings.
std::string generateSource(const AppSettings& settings);

}  // namespace config
