#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/expected.h"
#include "platform/screen.h"

namespace cli {

struct Script;

// The store's sections of screenshots that a device's shots go to.
enum class FormFactor { Phone, Tablet7, Tablet10 };
std::string_view formFactorName(FormFactor kind);

// The pixels a device's cutout and system bars take from each edge of its screen, which the app
// keeps its controls out of (the safe area is the rest).
struct Insets {
  int top = 0;
  int bottom = 0;
  int left = 0;
  int right = 0;
};

// A device the app is run and shot on, held the way the app is used (portrait).
struct DeviceProfile {
  std::string_view name;
  std::string_view what;
  int width = 0;  // pixels
  int height = 0;
  int dpi = 160;  // as Android reports it: 160 is a density of 1
  Insets insets;
  FormFactor formFactor = FormFactor::Phone;

  double density() const { return dpi / 160.0; }
  // The safe area as the platform reports it, from the screen's lower-left corner.
  platform::ScreenRect safeArea() const;
};

// Every profile, the default one first: the simulated phone's own screen, so that a run without
// --device is a run on it.
std::span<const DeviceProfile> deviceProfiles();
const DeviceProfile* findDeviceProfile(std::string_view name);
std::vector<std::string> deviceProfileNames();
// The reason when `name` is no profile, with the closest name.
engine::Expected<const DeviceProfile*> deviceProfile(std::string_view name);

// What `companion devices` prints: one profile a line, with its size, density and insets.
std::string deviceListing();

// The script's own screen settings, each refused as "FILE:N: what is wrong": a device given on
// the command line sets the screen, and a script that sets another would make the run's screen
// neither of the two that were asked for.
engine::Errors screenSettingsBesideDevice(const Script& script, std::string_view device);

}  // namespace cli
