/*
 * Drives two host fakes through their own calls, with no app running. The push test makes its
 * start-up calls through the platform interface, then plays the user's part on the concrete
 * object, which answers the prompt and opens a notification. The journal is the link between the
 * two views: the test reads back from it what the fake heard.
 */
#include <gtest/gtest.h>

#include "host/journal.h"
#include "host/recording_push_sdk.h"
#include "host/simulated_screen.h"

namespace {

TEST(RecordingPushSdk, RecordsTheStartSequenceInOrder) {
  host::Journal journal;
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
  // The whole list is compared, so a missing, extra or swapped call fails the test.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "beginInit \"\"",
                       "setNotificationOpenedHandler",
                       "settings kOSSettingsAutoPrompt=false kOSSettingsInAppLaunchURL=false",
                       "endInit",
                       "setForegroundDisplay notification",
                       "promptForPermission",
                   }));
  EXPECT_TRUE(sdk.answerPermission(true));
  EXPECT_TRUE(answered);
  EXPECT_FALSE(sdk.answerPermission(true));  // one answer per prompt
  EXPECT_TRUE(sdk.openNotification({"n1", ""}));
}

TEST(SimulatedScreen, DefaultPhoneHasANotchInset) {
  host::SimulatedScreen screen;
  EXPECT_EQ(screen.width(), 1080);
  EXPECT_EQ(screen.height(), 2340);
  const auto safe = screen.safeArea();
  // In pixels the safe area runs from 63 to 2274: 63 / 2340 = 0.026923 and 2274 / 2340 = 0.971795.
  EXPECT_NEAR(safe.y / static_cast<float>(screen.height()), 0.026923f, 1e-6f);
  EXPECT_NEAR((safe.y + safe.height) / static_cast<float>(screen.height()), 0.971795f, 1e-6f);
  EXPECT_EQ(safe.x, 0.0f);
  EXPECT_EQ(safe.width, 1080.0f);

  screen.setSize(720, 1280);
  // A new size brings a full-height safe area; the insets of the default phone are not carried
  // over.
  EXPECT_EQ(screen.safeArea().height, 1280.0f);
  screen.setSafeArea({0, 40, 720, 1200});
  EXPECT_EQ(screen.safeArea().y, 40.0f);
}

}  // namespace
