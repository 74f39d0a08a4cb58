/*
 * Stands in for the device so that a test can change network state and date between frames. The
 * overrides read the public fields when called, so a change shows at the next query. Opening a
 * link only appends it to a list the test can inspect.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/device.h"

namespace adstest {

// A device whose network state and UTC day the test sets.
class FakeDevice : public platform::Device {
 public:
  platform::NetworkReachability reachability = platform::NetworkReachability::ReachableViaLocalArea;
  int utcDay = 23;
  std::vector<std::string> openedUrls;

  std::string applicationIdentifier() const override { return "com.companion.test"; }
  std::string productName() const override { return "Test"; }
  platform::NetworkReachability internetReachability() const override { return reachability; }
  int utcDayOfMonth() const override { return utcDay; }
  void openUrl(const std::string& uri) override { openedUrls.push_back(uri); }
  void setOnline(bool online) {
    reachability = online ? platform::NetworkReachability::ReachableViaLocalArea
                          : platform::NetworkReachability::NotReachable;
  }
};

}  // namespace adstest
