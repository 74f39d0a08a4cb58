#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/push_sdk.h"

namespace host {

class Journal;

// The user's answer to the permission prompt.
enum class PermissionAnswer { Granted, Denied };

// A push-notification SDK that records every call in the journal as "push" with the call's
// name and its arguments, e.g. `beginInit ""`, `settings kOSSettingsAutoPrompt=false`,
// `setForegroundDisplay notification`. The handlers it is given can be driven by tests: a user
// opening a notification, the user's answer to the permission prompt.
class RecordingPushSdk : public platform::PushSdk {
 public:
  explicit RecordingPushSdk(Journal* journal = nullptr) : journal_(journal) {}

  void beginInit(const std::string& appId, const std::optional<std::string>& senderId) override;
  void setNotificationOpenedHandler(
      std::function<void(const platform::NotificationOpenedResult&)> handler) override;
  void settings(const std::vector<std::pair<std::string, bool>>& values) override;
  void endInit() override;
  void setForegroundDisplay(platform::ForegroundDisplay mode) override;
  void promptForPermission(std::function<void(bool granted)> answer) override;

  // The user opens a notification; false when no handler is set.
  bool openNotification(const platform::NotificationOpenedResult& result);
  // The user answers the last permission prompt; false when none is waiting.
  bool answerPermission(PermissionAnswer answer);

 private:
  void record(std::string detail);

  Journal* journal_ = nullptr;
  std::function<void(const platform::NotificationOpenedResult&)> opened_;
  std::function<void(bool)> permissionAnswer_;
};

}  // namespace host
