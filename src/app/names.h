#pragma once

#include <string_view>

namespace app {

// The two keys the app keeps in the stored preferences.
// "GDPRKEYBEN": integer, absent reads 0; 1 once the user has confirmed consent.
inline constexpr std::string_view kConsentKey = "GDPRKEYBEN";
// "color": text, absent reads ""; the install's accent colour as an HTML colour text.
inline constexpr std::string_view kColorKey = "color";

// The scenes the logic opens by name; every other scene name is an editor field.
inline constexpr std::string_view kConsentScene = "GdprUpdated";
inline constexpr std::string_view kFirstGuideScene = "RobloxGuide0";
inline constexpr std::string_view kNoInternetScene = "NoInternet";

}  // namespace app
