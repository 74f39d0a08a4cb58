#pragma once

#include <array>
#include <string_view>

namespace app {

// The deployment this build serves: the game, its ad units and the services the app talks to.
// The values come from config/app.toml, are checked when the app is built and are compiled in, so
// they are fixed for the life of the process and readable before any scene exists. The record has
// no instances worth making; every field is static and constant.
struct atad_gm {
  // Display name of the served game, as players know it.
  static const std::string_view Rx_g_name;
  // Place identifier of the served game (a decimal digit string).
  static const std::string_view Rx_di;
  // Interstitial and rewarded ad unit identifiers; the day of the month picks one of each.
  static const std::array<std::string_view, 6> Lv_inter_ids;
  static const std::array<std::string_view, 6> Lv_rwd_ids;
  // App identifier at the push-notification SDK (may be empty).
  static const std::string_view OsigID;

  // The ad-mediation SDK key. It is a secret of the deployment: hand it to the SDK only, never
  // write it to a log or a screen.
  static const std::string_view Ad_sdk_key;
  // Host of the time service, reached with a plain-HTTP GET of "/".
  static const std::string_view Time_service_host;
  // The well-known web page that the connectivity check fetches (an https address).
  static const std::string_view Probe_url;
  // Java class of the makers' Android plugin.
  static const std::string_view Plugin_class;
  // The app's identifier (Android package name) and its product name.
  static const std::string_view App_identifier;
  static const std::string_view Product_name;
};

}  // namespace app
