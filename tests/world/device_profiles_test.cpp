/*
 * Checks the table of device profiles. The first entry must match the simulated screen in size and
 * safe area, and every entry must have a name of its own and a safe area of positive size within
 * its screen. Together the entries must cover three form factors.
 */
#include "world/device_profiles.h"

#include <gtest/gtest.h>

#include <set>

#include "host/screen/simulated_screen.h"

namespace {

TEST(DeviceProfiles, TheDefaultOneIsTheSimulatedPhonesScreen) {
  const cli::DeviceProfile& first = cli::deviceProfiles().front();
  const host::SimulatedScreen screen;
  EXPECT_EQ(first.width, screen.width());
  EXPECT_EQ(first.height, screen.height());
  const platform::ScreenRect safe = first.safeArea();
  const platform::ScreenRect expected = screen.safeArea();
  EXPECT_EQ(safe.x, expected.x);
  EXPECT_EQ(safe.y, expected.y);
  EXPECT_EQ(safe.width, expected.width);
  EXPECT_EQ(safe.height, expected.height);
}

TEST(DeviceProfiles, EachHasAUniqueNameAndASafeAreaInsideItsScreen) {
  std::set<std::string_view> names;
  std::set<cli::FormFactor> kinds;
  for (const auto& p : cli::deviceProfiles()) {
    SCOPED_TRACE(p.name);
    // The second part of insert's result is false when the name is already in the set.
    EXPECT_TRUE(names.insert(p.name).second);
    kinds.insert(p.formFactor);
    const platform::ScreenRect safe = p.safeArea();
    EXPECT_GE(safe.x, 0.0f);
    EXPECT_GE(safe.y, 0.0f);
    EXPECT_GT(safe.width, 0.0f);
    EXPECT_GT(safe.height, 0.0f);
    EXPECT_LE(safe.x + safe.width, static_cast<float>(p.width));
    EXPECT_LE(safe.y + safe.height, static_cast<float>(p.height));
  }
  // Every section of the store's screenshots has a device to shoot.
  EXPECT_EQ(kinds.size(), 3u);
}

}  // namespace
