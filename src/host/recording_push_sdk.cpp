/*
 * Writes each SDK call to the journal as text and holds the two callbacks it is given. Tests then
 * play the user: openNotification can run the stored handler repeatedly, while answerPermission
 * uses up the waiting callback. Without a journal the calls leave no trace, but the callbacks work
 * the same.
 */
#include "host/recording_push_sdk.h"

#include "host/journal.h"

namespace host {
namespace {

const char* displayName(platform::ForegroundDisplay mode) {
  switch (mode) {
    case platform::ForegroundDisplay::None:
      return "none";
    case platform::ForegroundDisplay::InAppAlert:
      return "in-app-alert";
    case platform::ForegroundDisplay::Notification:
      return "notification";
  }
  return "unknown";
}

}  // namespace

void RecordingPushSdk::record(std::string detail) {
  if (journal_) journal_->record("push", std::move(detail));
}

void RecordingPushSdk::beginInit(const std::string& appId,
                                 const std::optional<std::string>& senderId) {
  std::string detail = "beginInit " + Journal::quote(appId);
  // An absent sender adds nothing, while an empty one adds a pair of quotes, so the trace tells
  // the two apart.
  if (senderId) detail += " " + Journal::quote(*senderId);
  record(std::move(detail));
}

void RecordingPushSdk::setNotificationOpenedHandler(
    std::function<void(const platform::NotificationOpenedResult&)> handler) {
  record(std::string("setNotificationOpenedHandler") + (handler ? "" : " null"));
  opened_ = std::move(handler);
}

void RecordingPushSdk::settings(const std::vector<std::pair<std::string, bool>>& values) {
  std::string detail = "settings";
  for (const auto& [key, value] : values)
    detail += " " + key + "=" + (value ? "true" : "false");
  record(std::move(detail));
}

void RecordingPushSdk::endInit() {
  record("endInit");
}

void RecordingPushSdk::setForegroundDisplay(platform::ForegroundDisplay mode) {
  record(std::string("setForegroundDisplay ") + displayName(mode));
}

void RecordingPushSdk::promptForPermission(std::function<void(bool granted)> answer) {
  record(std::string("promptForPermission") + (answer ? "" : " null"));
  // A new prompt replaces one still waiting, whose callback then never runs.
  permissionAnswer_ = std::move(answer);
}

bool RecordingPushSdk::openNotification(const platform::NotificationOpenedResult& result) {
  if (!opened_) return false;
  // A copy runs: the handler may set another one while it runs.
  const auto handler = opened_;
  handler(result);
  return true;
}

bool RecordingPushSdk::answerPermission(PermissionAnswer given) {
  if (!permissionAnswer_) return false;
  auto answer = std::move(permissionAnswer_);
  // Emptied before the call, since a moved-from std::function has unspecified content. A second
  // answer then returns false, and a prompt made by the callback itself stays waiting.
  permissionAnswer_ = nullptr;
  answer(given == PermissionAnswer::Granted);
  return true;
}

}  // namespace host
