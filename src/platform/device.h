#pragma once

#include <string>

namespace platform {

enum class NetworkReachability { NotReachable, ReachableViaCarrier, ReachableViaLocalArea };

// The device the app runs on: its identity as an app, its network and its clock.
class Device {
 public:
  virtual ~Device() = default;
  // The app's identifier (its Android package name) and product (display) name.
  virtual std::string applicationIdentifier() const = 0;
  virtual std::string productName() const = 0;
  virtual NetworkReachability internetReachability() const = 0;
  // The day of month of the device's current date in UTC.
  virtual int utcDayOfMonth() const = 0;
  // Opens a URI with the system (the store app for a market URI).
  virtual void openUrl(const std::string& uri) = 0;
};

}  // namespace platform
