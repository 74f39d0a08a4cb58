/*
 * Keeps a compile-time table of device screens and answers lookups, listings and safe areas from
 * it. findDeviceProfile() does the exact lookup; deviceProfile() wraps it and turns a miss into an
 * error built with deviceProfileNames(). Pointers and spans handed out point into the table
 * itself, so they stay valid for the whole process and nobody frees them.
 * screenSettingsBesideDevice() stands apart: it reads a script, not the table.
 */
#include "world/device_profiles.h"

#include <cstdio>

#include "engine/closest_name.h"
#include "world/script.h"

namespace cli {

namespace {

// Sizes and densities of common devices of each kind. The default one is the simulated phone's
// screen (host::SimulatedScreen): a notch of 66 pixels and a gesture bar of 63.
constexpr DeviceProfile kProfiles[] = {
    {"notch-phone", "a tall phone with a notch and a gesture bar (the default screen)", 1080, 2340,
     420, Insets{66, 63, 0, 0}, FormFactor::Phone},
    {"tall-phone", "a 20:9 phone with a punch-hole camera and a gesture bar", 1440, 3200, 560,
     Insets{122, 72, 0, 0}, FormFactor::Phone},
    {"small-phone", "a small 16:9 phone without a cutout", 720, 1280, 320, Insets{},
     FormFactor::Phone},
    {"tablet-7", "a 7-inch tablet", 1200, 1920, 320, Insets{}, FormFactor::Tablet7},
    {"tablet-10", "a 10-inch tablet with a gesture bar", 1600, 2560, 320, Insets{0, 48, 0, 0},
     FormFactor::Tablet10},
};

}  // namespace

std::string_view formFactorName(FormFactor kind) {
  switch (kind) {
    case FormFactor::Phone:
      return "phone";
    case FormFactor::Tablet7:
      return "7-inch tablet";
    case FormFactor::Tablet10:
      return "10-inch tablet";
  }
  // Reached only by a value that is none of the enumerators, such as a cast integer. A new kind
  // needs its own case, or it is named a phone.
  return "phone";
}

// With the origin at the bottom, y starts at the bottom inset and the top inset only shortens the
// height. For notch-phone this gives x 0, y 63, width 1080 and height 2340 - 66 - 63 = 2211.
platform::ScreenRect DeviceProfile::safeArea() const {
  return platform::ScreenRect{static_cast<float>(insets.left), static_cast<float>(insets.bottom),
                              static_cast<float>(width - insets.left - insets.right),
                              static_cast<float>(height - insets.top - insets.bottom)};
}

std::span<const DeviceProfile> deviceProfiles() {
  return kProfiles;
}

const DeviceProfile* findDeviceProfile(std::string_view name) {
  for (const auto& profile : kProfiles) {
    if (profile.name == name) return &profile;
  }
  return nullptr;
}

std::vector<std::string> deviceProfileNames() {
  std::vector<std::string> names;
  for (const auto& profile : kProfiles)
    names.emplace_back(profile.name);
  return names;
}

engine::Expected<const DeviceProfile*> deviceProfile(std::string_view name) {
  if (const DeviceProfile* found = findDeviceProfile(name)) return found;
  return engine::Unexpected{engine::Error{"no device \"" + std::string(name) + "\"" +
                                          engine::didYouMean(name, deviceProfileNames()) +
                                          " (companion devices lists them)"}};
}

std::string deviceListing() {
  constexpr const char* kRow = "%-12s  %-11s  %-16s  %-14s  %-14s  %s\n";
  char line[256];
  std::snprintf(line, sizeof line, kRow, "NAME", "PIXELS", "DENSITY", "INSETS T/B/L/R",
                "STORE SECTION", "WHAT");
  std::string out = line;
  for (const auto& p : kProfiles) {
    char size[32], density[32], insets[48];
    std::snprintf(size, sizeof size, "%d x %d", p.width, p.height);
    // %.4g drops trailing zeros: 420 dpi prints as 2.625x and 320 dpi as 2x.
    std::snprintf(density, sizeof density, "%d dpi, %.4gx", p.dpi, p.density());
    std::snprintf(insets, sizeof insets, "%d/%d/%d/%d", p.insets.top, p.insets.bottom,
                  p.insets.left, p.insets.right);
    // A string_view need not end in a null byte, which %s relies on, so each one goes through a
    // std::string that lives until the call returns.
    std::snprintf(line, sizeof line, kRow, std::string(p.name).c_str(), size, density, insets,
                  std::string(formFactorName(p.formFactor)).c_str(), std::string(p.what).c_str());
    out += line;
  }
  return out;
}

engine::Errors screenSettingsBesideDevice(const Script& script, std::string_view device) {
  engine::Errors errors;
  // Does not stop at the first: each screen command gets its own error, and an empty list means no
  // conflict.
  for (const auto& c : script.commands) {
    if (c.verb != Verb::Screen) continue;
    errors.push_back(script.file + ":" + std::to_string(c.line) +
                     ": screen sets the screen, and so does --device " + std::string(device) +
                     ": give one of them");
  }
  return errors;
}

}  // namespace cli
