// The simulated ad-mediation network keeps the event contract that the ad manager relies on.
#include "host/sim_ad_sdk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "host/journal.h"
#include "support/clocks.h"
#include "support/scene_folder.h"

namespace hosttest {
namespace {

using platform::AdKind;

// Running for this long moves the clock by about 0.0167 seconds, which the recorded events show as
// 0.02.
constexpr double kFrame = 1.0 / 60.0;

// Records every event of both kinds as "time kind event unit".
class SimulatedAdSdkTest : public ::testing::Test {
 protected:
  // The order matters: attaching drops the subscribers that the SDK already has, so listening
  // comes last.
  SimulatedAdSdkTest() {
    runtime = std::make_unique<engine::Runtime>(library);
    clock.follow(*runtime);
    sdk.attach(*runtime);
    listen();
  }

  // Subscribes to the events of both ad kinds and keeps the connections in the fixture. The
  // handlers copy the kind's name, because they outlive the loop turn that made it.
  void listen() {
    auto& s = subscriptions;
    s.push_back(
        sdk.initialized().subscribe([this](const platform::SdkConfiguration&) { note("init"); }));
    for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded}) {
      const std::string k = platform::adKindName(kind);
      auto& e = sdk.events(kind);
      s.push_back(
          e.loaded.subscribe([=, this](const std::string& u, auto&) { note(k + " loaded " + u); }));
      s.push_back(e.loadFailed.subscribe(
          [=, this](const std::string& u, auto&) { note(k + " failed " + u); }));
      s.push_back(e.displayed.subscribe(
          [=, this](const std::string& u, auto&) { note(k + " displayed " + u); }));
      s.push_back(e.clicked.subscribe(
          [=, this](const std::string& u, auto&) { note(k + " clicked " + u); }));
      s.push_back(e.revenuePaid.subscribe(
          [=, this](const std::string& u, auto&) { note(k + " revenue " + u); }));
      s.push_back(
          e.hidden.subscribe([=, this](const std::string& u, auto&) { note(k + " hidden " + u); }));
      s.push_back(e.displayFailed.subscribe(
          [=, this](const std::string& u, auto&, auto&) { note(k + " display-failed " + u); }));
      s.push_back(e.rewardReceived.subscribe(
          [=, this](const std::string& u, auto&, auto&) { note(k + " reward " + u); }));
    }
  }
  // Stamps the event with the clock at delivery, not with the time of the request, rounded to two
  // decimals.
  void note(const std::string& what) {
    char time[16];
    std::snprintf(time, sizeof time, "%.2f", clock.seconds());
    events.push_back(std::string(time) + " " + what);
  }
  void run(double seconds) { runtime->runFor(seconds); }
  // Brings the SDK up in a single frame and forgets the init event. Tests that use it start with
  // an empty list and a clock at one frame, which is why a delay of 1.0 shows up as 1.02.
  void initialise() {
    sdk.setInitDelay(0.0);
    sdk.initialize();
    run(kFrame);
    events.clear();
  }

  // Members are destroyed from the bottom up: the subscriptions go before the event list that
  // their handlers write to, the runtime goes before the SDK attached to it, and the SDK before
  // its clock and journal.
  testsupport::SceneFolder folder;
  engine::ComponentRegistry registry;
  engine::SceneLibrary library{folder.path(), registry};
  testsupport::RuntimeClock clock;
  host::Journal journal{clock};
  host::SimulatedAdSdk sdk{clock, &journal};
  std::unique_ptr<engine::Runtime> runtime;
  std::vector<std::string> events;
  std::vector<engine::Connection> subscriptions;
};

TEST_F(SimulatedAdSdkTest, InitialisesAfterItsDelayAtTheStartOfAFrame) {
  sdk.setInitDelay(1.0);
  sdk.initialize();
  EXPECT_TRUE(events.empty()) << "never inside the call";
  // 0.9 seconds stay short of the delay and the next 0.2 carry the clock past it.
  run(0.9);
  EXPECT_FALSE(sdk.isInitialized());
  run(0.2);
  EXPECT_EQ(events, std::vector<std::string>{"1.00 init"});
  EXPECT_TRUE(sdk.isInitialized());
  // The recorded time is that of the call, not the moment one second later when the SDK became
  // ready.
  EXPECT_EQ(sdk.initializeTimes(), std::vector<double>{0.0});
}

TEST_F(SimulatedAdSdkTest, AnswersEveryLoadRequestOnceAsTheFillStoodWhenAsked) {
  initialise();
  sdk.setFill(AdKind::Interstitial, 1.0);
  sdk.load(AdKind::Interstitial, "a");
  // A second request for the same unit is not merged with the first; each gets its own answer.
  sdk.load(AdKind::Interstitial, "a");
  // Changes the outcome for later requests only. The two for "a" are still pending and load at
  // 1.02, while "b" fails at 0.52 and so overtakes them.
  sdk.setLoadFailure(AdKind::Interstitial, 0.5);
  sdk.load(AdKind::Interstitial, "b");
  sdk.setFill(AdKind::Rewarded, 2.0);
  sdk.load(AdKind::Rewarded, "r");
  EXPECT_FALSE(sdk.isReady(AdKind::Interstitial, "a"));
  run(3.0);
  EXPECT_EQ(events,
            (std::vector<std::string>{"0.52 interstitial failed b", "1.02 interstitial loaded a",
                                      "1.02 interstitial loaded a", "2.02 rewarded loaded r"}));
  EXPECT_TRUE(sdk.isReady(AdKind::Interstitial, "a"));
  EXPECT_FALSE(sdk.isReady(AdKind::Interstitial, "b"));
  EXPECT_FALSE(sdk.isReady(AdKind::Rewarded, "a")) << "readiness is per kind and unit";
  EXPECT_TRUE(sdk.isReady(AdKind::Rewarded, "r"));

  std::vector<std::string> loads;
  for (const auto& e : journal.ofKind("ad-load"))
    loads.push_back(e.detail);
  // The journal lists the requests in the order they were made, although the answers came back in
  // another.
  EXPECT_EQ(loads, (std::vector<std::string>{"interstitial a", "interstitial a", "interstitial b",
                                             "rewarded r"}));
}

// Even with an instant fill the request fails, and the failure too waits for a frame instead of
// arriving inside the call.
TEST_F(SimulatedAdSdkTest, ALoadBeforeInitialisationFails) {
  sdk.setFill(AdKind::Interstitial, 0.0);
  sdk.load(AdKind::Interstitial, "a");
  run(kFrame);
  EXPECT_EQ(events, std::vector<std::string>{"0.02 interstitial failed a"});
}

// Either of the SDK and its runtime may go first; the other goes on safely (the address
// sanitizer stops any call into the one that is gone).
TEST_F(SimulatedAdSdkTest, OutlivesItsRuntimeOnTheWorldsClock) {
  initialise();
  sdk.setFill(AdKind::Rewarded, 0.0);
  sdk.load(AdKind::Rewarded, "r");
  run(kFrame);
  sdk.show(AdKind::Rewarded, "r", std::nullopt, std::nullopt);
  run(1.0);
  ASSERT_TRUE(sdk.displayed());
  // The clock followed this runtime, so from here on time stands still at 1.03 and only poll moves
  // events along.
  runtime.reset();
  events.clear();
  sdk.poll();
  ASSERT_TRUE(sdk.displayed());
  // One of the five seconds up to the reward has been watched; the tolerance of two frames covers
  // the steps in which time advances.
  EXPECT_NEAR(sdk.displayed()->secondsToReward, 5.0 - 1.0, 2 * kFrame);
  EXPECT_TRUE(sdk.closeDisplayed());
  sdk.poll();  // a host without a runtime delivers the events itself
  EXPECT_EQ(events, std::vector<std::string>{"1.03 rewarded hidden r"});
}

// The SDK is destroyed while its init event is still half a second away. The runtime then runs
// past that moment and must not call into it.
TEST_F(SimulatedAdSdkTest, ItsRuntimeOutlivesIt) {
  // Held by pointer so that it can go before the fixture's runtime does.
  auto other = std::make_unique<host::SimulatedAdSdk>(clock, &journal);
  other->attach(*runtime);
  other->setInitDelay(0.5);
  other->initialize();
  bool initialised = false;
  const auto heard = other->initialized().subscribe(
      [&](const platform::SdkConfiguration&) { initialised = true; });
  other.reset();
  run(1.0);
  EXPECT_FALSE(initialised);
}

TEST_F(SimulatedAdSdkTest, InterstitialIsDisplayedThenClosedByTheViewerAfterFiveSeconds) {
  initialise();
  sdk.setFill(AdKind::Interstitial, 0.0);
  sdk.load(AdKind::Interstitial, "a");
  run(kFrame);
  events.clear();
  sdk.show(AdKind::Interstitial, "a", std::nullopt, std::nullopt);
  // The ad is used up inside the call, before a frame has run, and displayed() reports it just as
  // early; only the event has to wait.
  EXPECT_FALSE(sdk.isReady(AdKind::Interstitial, "a")) << "a show uses the ad up";
  ASSERT_TRUE(sdk.displayed());
  EXPECT_EQ(sdk.displayed()->unit, "a");
  EXPECT_TRUE(sdk.displayed()->closable);
  run(6.0);
  // The show comes at 0.03, after two frames. The displayed event follows one frame later at 0.05,
  // but the five seconds count from the show itself and end at 5.03.
  EXPECT_EQ(events, (std::vector<std::string>{"0.05 interstitial displayed a",
                                              "5.03 interstitial hidden a"}));
  EXPECT_FALSE(sdk.displayed());
  ASSERT_EQ(journal.ofKind("ad-show").size(), 1u);
  EXPECT_EQ(journal.ofKind("ad-show")[0].detail, "interstitial a");
}

// Plays the viewers one after another on the same SDK. An ad still on screen would make the next
// show fail, so each turn runs long enough for its ad to end.
TEST_F(SimulatedAdSdkTest, RewardedViewerWatchesToTheRewardOnceOrTwiceOrClosesEarly) {
  const struct {
    host::AdViewer viewer;
    std::vector<std::string> events;
  } cases[] = {
      {host::AdViewer::Watch, {"displayed r", "revenue r", "reward r", "hidden r"}},
      {host::AdViewer::CloseEarly, {"displayed r", "revenue r", "hidden r"}},
      {host::AdViewer::WatchTwice,
       {"displayed r", "revenue r", "reward r", "reward r", "hidden r"}},
  };
  initialise();
  sdk.setFill(AdKind::Rewarded, 0.0);
  for (const auto& c : cases) {
    sdk.load(AdKind::Rewarded, "r");
    run(kFrame);
    events.clear();
    sdk.setViewer(c.viewer);
    sdk.show(AdKind::Rewarded, "r", std::nullopt, std::nullopt);
    run(0.5);
    ASSERT_TRUE(sdk.displayed());
    // Half a second of the five is gone. Unlike an interstitial, the ad cannot be closed at this
    // point.
    EXPECT_NEAR(sdk.displayed()->secondsToReward, 4.5, 2 * kFrame);
    EXPECT_FALSE(sdk.displayed()->closable);
    run(7.0);
    std::vector<std::string> names;
    // Cuts the time and the kind off: in "0.05 rewarded displayed r" the text after the first
    // space starts with "rewarded ", nine characters, and "displayed r" is left.
    for (const auto& e : events)
      names.push_back(e.substr(e.find(' ') + 1 + 9));
    EXPECT_EQ(names, c.events);
    EXPECT_FALSE(sdk.displayed());
  }
}

TEST_F(SimulatedAdSdkTest, ShowsThatCannotBeServedFailToDisplay) {
  initialise();
  sdk.setFill(AdKind::Interstitial, 0.0);
  sdk.setFill(AdKind::Rewarded, 0.0);
  // Not loaded.
  sdk.show(AdKind::Interstitial, "x", std::nullopt, std::nullopt);
  run(kFrame);
  // Display failure switched on.
  sdk.load(AdKind::Interstitial, "a");
  run(kFrame);
  // The ad has loaded by now, so the switch is the one reason for this show to fail.
  sdk.setDisplayFailure(AdKind::Interstitial, host::DisplayFailure::On);
  sdk.show(AdKind::Interstitial, "a", std::nullopt, std::nullopt);
  run(kFrame);
  sdk.setDisplayFailure(AdKind::Interstitial, host::DisplayFailure::Off);
  // Another ad on screen.
  sdk.load(AdKind::Interstitial, "a");
  sdk.load(AdKind::Rewarded, "r");
  run(kFrame);
  // Both ads are loaded. The interstitial takes the screen, and the rewarded ad is refused because
  // of that alone.
  sdk.show(AdKind::Interstitial, "a", std::nullopt, std::nullopt);
  sdk.show(AdKind::Rewarded, "r", std::nullopt, std::nullopt);
  run(kFrame);

  std::vector<std::string> failures;
  for (const auto& e : events) {
    // Drops a time such as "0.07 " with its space. Five characters are right only while the clock
    // is below ten seconds, and this test runs for a few frames.
    if (e.find("display-failed") != std::string::npos) failures.push_back(e.substr(5));
  }
  EXPECT_EQ(failures, (std::vector<std::string>{"interstitial display-failed x",
                                                "interstitial display-failed a",
                                                "rewarded display-failed r"}));
  // Three of the four shows failed and one succeeded; the journal notes the call whatever comes of
  // it.
  EXPECT_EQ(journal.ofKind("ad-show").size(), 4u) << "every show call is recorded";
}

TEST_F(SimulatedAdSdkTest, ATapClosesTheAdAtTheNextFrame) {
  initialise();
  sdk.setFill(AdKind::Rewarded, 0.0);
  sdk.load(AdKind::Rewarded, "r");
  run(kFrame);
  sdk.show(AdKind::Rewarded, "r", std::nullopt, std::nullopt);
  run(1.0);
  // The displayed event has been heard by now, so only what follows the tap is counted below.
  events.clear();
  EXPECT_TRUE(sdk.clickDisplayed());
  EXPECT_TRUE(sdk.closeDisplayed());
  // The ad leaves the screen within the call, so a second close finds nothing and returns false.
  // The clicked and hidden events are delivered by the frames that follow.
  EXPECT_FALSE(sdk.displayed());
  EXPECT_FALSE(sdk.closeDisplayed());
  // Runs well past the five-second mark, where a reward left in the queue would show itself.
  run(10.0);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_NE(events[0].find("rewarded clicked r"), std::string::npos);
  EXPECT_NE(events[1].find("rewarded hidden r"), std::string::npos) << "no reward after a tap";
}

TEST_F(SimulatedAdSdkTest, AttachingANewProcessDropsTheOldState) {
  initialise();
  sdk.setFill(AdKind::Interstitial, 0.0);
  sdk.load(AdKind::Interstitial, "a");
  sdk.setSdkKey("secret");
  run(kFrame);
  // This request is left unanswered on purpose: it gives the attach below a pending event to drop,
  // next to the ad that is already loaded.
  sdk.load(AdKind::Interstitial, "a");

  auto next = std::make_unique<engine::Runtime>(library);
  sdk.attach(*next);
  EXPECT_FALSE(sdk.isInitialized());
  EXPECT_FALSE(sdk.isReady(AdKind::Interstitial, "a"));
  EXPECT_FALSE(sdk.hasSdkKey());
  EXPECT_EQ(sdk.pendingEvents(), 0u);
  // The subscribers are dropped as well, so an app on the new runtime has to subscribe again.
  EXPECT_EQ(sdk.events(AdKind::Interstitial).loaded.size(), 0u);
  EXPECT_EQ(sdk.fill(AdKind::Interstitial).seconds, 0.0) << "settings stay";
  const auto before = events.size();
  run(1.0);  // the old runtime's frames deliver nothing any more
  EXPECT_EQ(events.size(), before);
}

// Each outcome goes into the journal as it is delivered, just before the app hears of it.
TEST_F(SimulatedAdSdkTest, EveryOutcomeIsJournaledJustBeforeItIsDelivered) {
  initialise();
  std::vector<std::string> outcomes;
  // Each line starts with the number of events the app has heard so far. An entry written after
  // its delivery would show a number one higher.
  const engine::Connection listening = journal.addListener([&](const host::JournalEntry& e) {
    // These two kinds record the calls made by the app, not their outcomes.
    if (e.kind == "ad-load" || e.kind == "ad-show") return;
    outcomes.push_back(std::to_string(events.size()) + " " + e.kind + " " + e.detail);
  });
  sdk.setFill(AdKind::Interstitial, 0.0);
  sdk.setLoadFailure(AdKind::Rewarded, 0.0);
  sdk.load(AdKind::Interstitial, "a");
  sdk.load(AdKind::Rewarded, "r");
  run(kFrame);
  sdk.show(AdKind::Interstitial, "a", std::nullopt, std::nullopt);
  // This ad failed to load and another one is on screen. The expected reason is "ad not ready", so
  // readiness is what the SDK reports when both would stop the show.
  sdk.show(AdKind::Rewarded, "r", std::nullopt, std::nullopt);
  run(6.0);
  EXPECT_EQ(outcomes, (std::vector<std::string>{
                          "0 ad-loaded interstitial a",
                          "1 ad-load-failed rewarded r 204",
                          "2 ad-displayed interstitial a",
                          "3 ad-display-failed rewarded r -23 \"ad not ready\"",
                          "4 ad-hidden interstitial a",
                      }));
}

}  // namespace
}  // namespace hosttest
