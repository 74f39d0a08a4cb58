#include "engagement/share_my_app.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engagement_world.h"
#include "engine/object.h"

namespace {

using engagement::ShareMyApp;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr const char* kShareScene = R"([{"name": "Share", "components": [{"type": "ShareMyApp"}],
  "button": {"onClick": [{"object": "Share", "component": "ShareMyApp", "operation": "ShareMe"}]}}])";

constexpr const char* kExpectedBody =
    "Get TipsNow from the link below. \nCheers\n\n"
    "https://play.google.com/store/apps/details?id=com.example.tips";

// An app process whose scene holds a share button.
struct ShareWorld {
  explicit ShareWorld(engine::RuntimePlatform platform = engine::RuntimePlatform::Android) {
    world.scenes.scene("Menu", kShareScene);
    app = &world.boot("Menu", platform);
    share = app->find("Share")->component<ShareMyApp>();
  }
  void tapShare() {
    ASSERT_TRUE(app->tap(*app->find("Share")));
    app->frame(0.1);
  }
  // The chooser takes the focus away, then the user comes back; one frame for each.
  void leaveAndReturn() {
    app->setFocus(false);
    app->frame(0.1);
    app->setFocus(true);
    app->frame(0.1);
  }
  std::vector<std::string> intents() const { return world.journalDetails("intent"); }

  engagementtest::World world;
  engine::Runtime* app = nullptr;
  ShareMyApp* share = nullptr;
};

TEST(ShareTexts, SubjectAndBodyAreBuiltByteForByte) {
  EXPECT_EQ(ShareMyApp::shareSubject("Tips"), "I Like Tips");
  EXPECT_EQ(ShareMyApp::shareBody("Tips", "com.example.tips"), kExpectedBody);
  const std::string body = ShareMyApp::shareBody("P", "I");
  EXPECT_EQ(body, std::string("Get PNow from the link below. ") + char(10) + "Cheers" + char(10) +
                      char(10) + "https://play.google.com/store/apps/details?id=I");
}

TEST(Share, SendsOnePlainTextChooserIntentCallByCall) {
  ShareWorld w;
  w.tapShare();
  EXPECT_THAT(
      w.world.bridge.calls,
      ElementsAre("new android.content.Intent()", "static android.content.Intent.ACTION_SEND",
                  "android.content.Intent.setAction(\"android.intent.action.SEND\")",
                  "android.content.Intent.setType(\"text/plain\")",
                  "static android.content.Intent.EXTRA_SUBJECT",
                  "android.content.Intent.putExtra(\"android.intent.extra.SUBJECT\", \"I Like "
                  "Tips\")",
                  "static android.content.Intent.EXTRA_TEXT",
                  "android.content.Intent.putExtra(\"android.intent.extra.TEXT\", " +
                      host::Journal::quote(kExpectedBody) + ")",
                  "static com.companion.player.HostPlayer.currentActivity",
                  "static android.content.Intent.createChooser(android.content.Intent, \"Share "
                  "your high score\")",
                  "com.companion.player.HostPlayerActivity.startActivity(android.content.Intent)"));
  EXPECT_THAT(w.intents(), ElementsAre("action=\"android.intent.action.SEND\" type=\"text/plain\" "
                                       "subject=\"I Like Tips\" text=" +
                                       host::Journal::quote(kExpectedBody) +
                                       " chooser=\"Share your high score\""));
  EXPECT_TRUE(w.share->sharing());
  EXPECT_THAT(w.app->log().lines(), IsEmpty());
}

TEST(Share, OneShareAtATimeUntilTheFocusComesBack) {
  ShareWorld w;
  w.tapShare();
  w.tapShare();  // a second tap while the chooser is up does nothing
  w.app->runFor(5.0);
  EXPECT_EQ(w.intents().size(), 1u);
  EXPECT_TRUE(w.share->sharing());

  w.leaveAndReturn();
  EXPECT_FALSE(w.share->sharing());
  w.tapShare();
  EXPECT_EQ(w.intents().size(), 2u);
  EXPECT_TRUE(w.share->sharing());
}

TEST(Share, FocusHeldWhenTheWaitBeginsEndsTheShareAtItsFirstTest) {
  ShareWorld w;
  w.app->setFocus(true);
  w.app->frame(0.1);
  w.share->ShareMe();
  EXPECT_TRUE(w.share->sharing());
  w.app->frame(0.1);
  EXPECT_FALSE(w.share->sharing());
  EXPECT_EQ(w.intents().size(), 1u);
}

TEST(Share, ANewComponentWaitsForTheFocusGainAfterTheChooser) {
  ShareWorld w;  // no focus news since the component was created
  EXPECT_FALSE(w.share->focused());
  w.tapShare();
  w.app->runFor(3.0);
  EXPECT_TRUE(w.share->sharing());
  w.app->setFocus(true);
  w.app->frame(0.1);
  EXPECT_FALSE(w.share->sharing());
}

TEST(Share, AFailingBridgeCallIsAnErrorLineAndTheButtonKeepsWorking) {
  constexpr int kCalls = 11;  // the bridge calls of one share
  for (int failAt = 0; failAt < kCalls; ++failAt) {
    SCOPED_TRACE("failing call " + std::to_string(failAt));
    ShareWorld w;
    w.world.bridge.failAt = failAt;
    w.tapShare();
    EXPECT_EQ(w.world.bridge.calls.size(), static_cast<std::size_t>(failAt + 1));
    EXPECT_FALSE(w.share->sharing());
    EXPECT_THAT(w.intents(), IsEmpty());
    ASSERT_EQ(w.app->log().lines().size(), 1u);
    EXPECT_THAT(w.app->log().lines()[0],
                testing::AllOf(testing::StartsWith("Share: ShareMyApp: share intent failed at "),
                               testing::HasSubstr("java.lang.RuntimeException: injected")));

    w.world.bridge.failAt = -1;
    w.tapShare();
    EXPECT_EQ(w.intents().size(), 1u);
    EXPECT_TRUE(w.share->sharing());
  }
}

TEST(Share, HidingTheButtonEndsItsShareButADisabledComponentKeepsTracking) {
  {
    SCOPED_TRACE("object hidden during a share");
    ShareWorld w;
    w.tapShare();
    engine::Object& button = *w.app->find("Share");
    button.setShown(false);  // its routine ends here
    EXPECT_FALSE(w.share->sharing());
    w.leaveAndReturn();
    button.setShown(true);
    w.tapShare();
    EXPECT_EQ(w.intents().size(), 2u);
    EXPECT_TRUE(w.share->sharing());
  }
  {
    SCOPED_TRACE("component disabled during a share");
    ShareWorld w;
    w.tapShare();
    w.share->setEnabled(false);  // its routine goes on
    EXPECT_TRUE(w.share->sharing());
    w.share->ShareMe();
    EXPECT_EQ(w.intents().size(), 1u);
    w.share->setEnabled(true);
    w.leaveAndReturn();
    EXPECT_FALSE(w.share->sharing());
  }
}

TEST(Share, InTheEditorNoIntentButTheSameFlagRules) {
  ShareWorld w(engine::RuntimePlatform::Editor);
  w.tapShare();
  EXPECT_TRUE(w.share->sharing());
  w.tapShare();
  w.leaveAndReturn();
  EXPECT_FALSE(w.share->sharing());
  w.tapShare();
  EXPECT_TRUE(w.share->sharing());
  EXPECT_THAT(w.world.bridge.calls, IsEmpty());
  EXPECT_THAT(w.intents(), IsEmpty());
}

}  // namespace
