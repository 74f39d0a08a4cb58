/*
 * Checks that the recording push SDK journals its calls in order and that its stored callbacks
 * behave when they are used later. Calls enter through the platform interface, while answers and
 * opened notifications are fed in through the concrete object. A manual clock is handed to the
 * journal, so it has to be declared first and outlive it.
 */
#include <gtest/gtest.h>

#include "host/journal.h"
#include "host/recording_push_sdk.h"
#include "support/clocks.h"

namespace {

TEST(RecordingPushSdk, RecordsTheStartSequenceInOrder) {
  testsupport::ManualClock clock;
  host::Journal journal{clock};
  host::RecordingPushSdk sdk(&journal);
  platform::PushSdk& push = sdk;
  bool answered = false;
  push.beginInit("", std::nullopt);
  push.setNotificationOpenedHandler([](const platform::NotificationOpenedResult&) {});
  push.settings({{"kOSSettingsAutoPrompt", false}, {"kOSSettingsInAppLaunchURL", false}});
  push.endInit();
  push.setForegroundDisplay(platform::ForegroundDisplay::Notification);
  push.promptForPermission([&](bool granted) { answered = granted; });

  std::vector<std::string> calls;
  for (const auto& e : journal.ofKind("push"))
    calls.push_back(e.detail);
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "beginInit \"\"",
                       "setNotificationOpenedHandler",
                       "settings kOSSettingsAutoPrompt=false kOSSettingsInAppLaunchURL=false",
                       "endInit",
                       "setForegroundDisplay notification",
                       "promptForPermission",
                   }));
  EXPECT_TRUE(sdk.answerPermission(host::PermissionAnswer::Granted));
  EXPECT_TRUE(answered);
  EXPECT_FALSE(sdk.answerPermission(host::PermissionAnswer::Granted));  // one answer per prompt
  EXPECT_TRUE(sdk.openNotification({"n1", ""}));
}

// Covers a handler that replaces itself while it is being called. The replacement must not cut the
// running call short, and must take effect from the next notification on.
TEST(RecordingPushSdk, AnOpenedHandlerMaySetAnotherWhileItRuns) {
  host::RecordingPushSdk sdk;
  platform::PushSdk& push = sdk;
  std::vector<std::string> opened;
  std::vector<std::string>* seen = &opened;  // a capture small enough to live inside the handler
  push.setNotificationOpenedHandler([&push, seen](const platform::NotificationOpenedResult& r) {
    push.setNotificationOpenedHandler([seen](const platform::NotificationOpenedResult& next) {
      seen->push_back("second " + next.notificationId);
    });
    // Reads a capture after the handler has been replaced, so it works only if the SDK keeps the
    // running closure alive until the call returns.
    seen->push_back("first " + r.notificationId);
  });
  EXPECT_TRUE(sdk.openNotification({"n1", ""}));
  EXPECT_TRUE(sdk.openNotification({"n2", ""}));
  // The first notification is heard once, by the old handler alone; the new one hears nothing
  // before n2.
  EXPECT_EQ(opened, (std::vector<std::string>{"first n1", "second n2"}));
}

}  // namespace
