/*
 * Declares the interface through which the app sets up push notifications. Setup is opened by
 * beginInit and closed by endInit, and the SDK reports back through the callbacks it is handed.
 */
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct NotificationOpenedResult {
  std::string notificationId;
  std::string actionId;
};

enum class ForegroundDisplay { None, InAppAlert, Notification };

// The push-notification SDK, in the order the app calls it at start.
class PushSdk {
 public:
  virtual ~PushSdk() = default;
  virtual void beginInit(const std::string& appId, const std::optional<std::string>& senderId) = 0;
  virtual void setNotificationOpenedHandler(
      std::function<void(const NotificationOpenedResult&)> handler) = 0;
  virtual void settings(const std::vector<std::pair<std::string, bool>>& values) = 0;
  virtual void endInit() = 0;
  virtual void setForegroundDisplay(ForegroundDisplay mode) = 0;
  // The user's choice comes only through `answer`, so what it captures must still be alive when it
  // is called.
  virtual void promptForPermission(std::function<void(bool granted)> answer) = 0;
};

}  // namespace platform
