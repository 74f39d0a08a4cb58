// The ad flows: loading with retries, the overlay before each show, the reward events and the
// pacing of interstitials on navigation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_fixture.h"
#include "engine/event.h"

namespace adstest {
namespace {

using host::DisplayFailure;
using platform::AdKind;

// Counts the reward events it hears; optionally unsubscribes another callback while it runs.
struct RewardListener {
  // Set by subscribe() or by the test itself. It must point at the manager before OnOk() runs with
  // `unsubscribeOnOk` filled, since OnOk() goes through it unchecked.
  ads::AllAds* ads = nullptr;
  int ok = 0;
  int no = 0;
  std::optional<engine::Callback> unsubscribeOnOk;

  void OnOk() {
    ++ok;
    // This edits the list while that same list is being raised, the case the snapshot test below
    // relies on.
    if (unsubscribeOnOk) ads->RewardCallBackOk.unsubscribe(*unsubscribeOnOk);
  }
  void OnNo() { ++no; }
  // The callback is built afresh on each call, yet two for the same method and listener compare
  // equal, so a test can unsubscribe with a new one. It refers to this object, so the listener has
  // to outlive the raises that may reach it.
  engine::Callback okCallback() { return engine::Callback::bind<&RewardListener::OnOk>(*this); }
  engine::Callback noCallback() { return engine::Callback::bind<&RewardListener::OnNo>(*this); }
  void subscribe(ads::AllAds& manager) {
    ads = &manager;
    manager.RewardCallBackOk.subscribe(okCallback());
    manager.RewardCallBackNo.subscribe(noCallback());
  }
};

// Builds the detail text of the journal's "ad-load" and "ad-show" entries, such as the kind's
// name, a space and the unit id. entries() compares the whole detail, so a change in that format
// shows up as zero matches.
std::string kindUnit(AdKind kind, const std::string& unit) {
  return std::string(platform::adKindName(kind)) + " " + unit;
}

// --- Retries ---------------------------------------------------------------------------------

class Retries : public AdsTest, public ::testing::WithParamInterface<AdKind> {
 protected:
  // Reads the load times back from the journal, filtered by the manager's current unit id. Loads
  // of another unit are left out, and the manager must exist when this is called.
  std::vector<double> loadTimes() const {
    const AdKind kind = GetParam();
    const auto& u = kind == AdKind::Interstitial ? ads::AllAds::Instance(*runtime)->interUnitId()
                                                 : ads::AllAds::Instance(*runtime)->rewardUnitId();
    std::vector<double> times;
    for (const auto& e : entries("ad-load", kindUnit(kind, u)))
      times.push_back(e.time);
    return times;
  }
  void load() {
    if (GetParam() == AdKind::Interstitial) {
      ads().LoadInterstitial();
    } else {
      ads().LoadRewarded();
    }
  }
  // Failures counted since the last load that filled; a fill puts it back to 0.
  int attempts() {
    return GetParam() == AdKind::Interstitial ? ads().interRetryAttempt()
                                              : ads().rewardRetryAttempt();
  }
};

TEST_P(Retries, WaitTwoFourEightUpToSixtyFourSecondsAndResetOnALoad) {
  const AdKind kind = GetParam();
  // Set before boot() so that the first load, made during set-up, already fails and starts the
  // chain.
  sdk.setLoadFailure(kind, 0.0);
  boot();
  run(2.0);
  ASSERT_TRUE(ads().Ads_initialization_done);

  // The waits add up to 190 s. The extra second absorbs the few frames each retry may lag, and is
  // far too short for the next 64 s wait to end, so the journal holds the first load and seven
  // retries: 8.
  run(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1.0);
  const std::vector<double> times = loadTimes();
  ASSERT_EQ(times.size(), 8u);
  const double expected[] = {2, 4, 8, 16, 32, 64, 64};
  for (std::size_t i = 0; i < 7; ++i) {
    // Each failure arrives a frame after its load, and the delayed call runs on a frame.
    const double gap = times[i + 1] - times[i];
    // The lower bound has no tolerance: a retry may lag by up to three frames (0.05 s) but must
    // not come early.
    EXPECT_GE(gap, expected[i]) << "retry " << i + 1;
    EXPECT_LE(gap, expected[i] + 3 * kFrame) << "retry " << i + 1;
  }
  EXPECT_EQ(attempts(), 8) << "the eighth load failed too";

  // The eighth retry fills: the count starts again.
  sdk.setFill(kind, 0.0);
  // One 64 s wait is still pending from the eighth failure; 65 s is enough to reach its load, the
  // ninth.
  run(65.0);
  ASSERT_EQ(loadTimes().size(), 9u);
  EXPECT_EQ(attempts(), 0);

  sdk.setLoadFailure(kind, 0.0);
  load();
  // Taken at the request, about a frame before the failure arrives; the three-frame tolerance
  // below covers the difference.
  const double failedAt = now();
  run(3.0);
  const auto after = loadTimes();
  // Nine loads so far, plus the one just requested and its retry 2 s later. That retry fails as
  // well and waits 4 s, which lies beyond the 3 s run.
  ASSERT_EQ(after.size(), 11u);
  EXPECT_NEAR(after.back() - failedAt, 2.0, 3 * kFrame);
  EXPECT_EQ(attempts(), 2) << "the new failure and its retry's";
}

// Both chains share one attempt counter, but a new failure must not replace a retry that is
// already waiting. With a single pending retry, the last run would see one load instead of two.
TEST_P(Retries, EveryFailureSchedulesItsOwnRetry) {
  const AdKind kind = GetParam();
  sdk.setLoadFailure(kind, 0.0);
  boot();
  run(2.0);
  ASSERT_TRUE(ads().Ads_initialization_done);
  run(2.5);  // past the first retry (2 s) into the second wait (4 s)
  load();    // a second chain: fails at once, attempt 3, retry after 8 s
  run(0.1);
  EXPECT_EQ(attempts(), 3);
  // Counted after the manual load, so that only the retries that follow make the difference.
  const auto before = loadTimes().size();
  run(12.0);
  // The first chain's retry (4 s) and the second chain's (8 s) both ran, and their failures
  // scheduled two more.
  EXPECT_GE(loadTimes().size(), before + 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Retries, ::testing::Values(AdKind::Interstitial, AdKind::Rewarded),
                         [](const auto& info) {
                           // The kind's name becomes the test's suffix, so it has to be made of
                           // characters GoogleTest allows in test names.
                           return std::string(platform::adKindName(info.param));
                         });

// --- Subscriptions ---------------------------------------------------------------------------

TEST_F(AdsTest, SubscribesToEachSdkEventOnceHoweverOftenTheSdkReportsItselfInitialised) {
  bootUntilSetUp();
  // Set-up is complete, so these calls come on top of its subscriptions. Connecting again would
  // show as a 2 in the sizes below, and one watched ad would raise the ok event twice.
  ads().LoadAdsAfterInit();
  ads().InitRewarded();
  const auto sizes = [&](AdKind kind) {
    const platform::AdEvents& e = sdk.events(kind);
    return std::vector<std::size_t>{
        e.loaded.size(),      e.loadFailed.size(), e.displayed.size(),     e.clicked.size(),
        e.revenuePaid.size(), e.hidden.size(),     e.displayFailed.size(), e.rewardReceived.size()};
  };
  // The two zeros are revenuePaid and rewardReceived, which the manager listens to for rewarded
  // ads only.
  EXPECT_EQ(sizes(AdKind::Interstitial), (std::vector<std::size_t>{1, 1, 1, 1, 0, 1, 1, 0}));
  EXPECT_EQ(sizes(AdKind::Rewarded), (std::vector<std::size_t>{1, 1, 1, 1, 1, 1, 1, 1}));

  RewardListener listener;
  listener.subscribe(ads());
  ads().ShowRewardedAd();
  // The ad comes up after the 0.5 s overlay delay, rewards at 5 s and closes at 6 s, so about 6.5
  // s are needed.
  run(8.0);
  EXPECT_EQ(listener.ok, 1);
  EXPECT_EQ(listener.no, 0);
}

// The manager's subscriptions go with it: what the SDK delivers once it is gone reaches nobody.
TEST_F(AdsTest, AManagerThatIsGoneHearsNoMoreSdkEvents) {
  bootUntilSetUp();
  // The half-second delays keep both answers outstanding while the manager is destroyed a frame
  // later.
  sdk.setLoadFailure(AdKind::Interstitial, 0.5);
  sdk.setFill(AdKind::Rewarded, 0.5);
  ads().LoadInterstitial();
  ads().LoadRewarded();
  runtime->destroy(*runtime->find("Ads"));
  run(kFrame);
  ASSERT_EQ(ads::AllAds::Instance(*runtime), nullptr);
  EXPECT_EQ(sdk.initialized().size(), 0u);
  for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded}) {
    EXPECT_EQ(sdk.events(kind).loaded.size(), 0u);
    EXPECT_EQ(sdk.events(kind).loadFailed.size(), 0u);
  }
  // One answer for each of the two loads: destroying the manager drops its subscriptions, not the
  // SDK's queue.
  EXPECT_EQ(sdk.pendingEvents(), 2u);
  run(1.0);  // delivered to no one (the address sanitizer stops any call into the manager)
  EXPECT_EQ(sdk.pendingEvents(), 0u);
}

// --- Reward events ---------------------------------------------------------------------------

struct ShowingCase {
  const char* name;
  host::AdViewer viewer;
  host::DisplayFailure displayFailure;
  double tapAt;  // seconds after the show request; 0: no tap
  int ok;
  int no;
  double reloadAfter;  // seconds from the SDK show to the next rewarded load
};

class RewardedShowing : public AdsTest, public ::testing::WithParamInterface<ShowingCase> {};

TEST_P(RewardedShowing, RaisesTheEventOfItsOutcome) {
  const ShowingCase& c = GetParam();
  bootUntilSetUp();
  sdk.setViewer(c.viewer);
  // Set after bootUntilSetUp(), so the ad is loaded and ready in every case and only its showing
  // differs.
  sdk.setDisplayFailure(AdKind::Rewarded, c.displayFailure);
  RewardListener listener;
  listener.subscribe(ads());
  const std::string rewarded = kindUnit(AdKind::Rewarded, ads().rewardUnitId());
  const auto loadsBefore = entries("ad-load", rewarded).size();

  ASSERT_TRUE(ads().IsRewardedVidAvaliable());
  ads().ShowRewardedAd();
  if (c.tapAt > 0) {
    // The tap counts from the request, but the ad appears 0.5 s later: a tap at 2.0 s falls 1.5 s
    // into the ad, before the reward at 5 s, and one at 6.0 s falls 5.5 s in, after it.
    run(c.tapAt);
    ASSERT_TRUE(sdk.closeDisplayed());
  }
  run(10.0);

  EXPECT_EQ(listener.ok, c.ok);
  EXPECT_EQ(listener.no, c.no);
  EXPECT_FALSE(ads().rewardGranted());
  const auto shows = entries("ad-show", rewarded);
  const auto loads = entries("ad-load", rewarded);
  ASSERT_EQ(shows.size(), 1u);
  ASSERT_EQ(loads.size(), loadsBefore + 1) << "the next rewarded ad is requested once";
  EXPECT_NEAR(loads.back().time - shows.back().time, c.reloadAfter, 1.5 * kFrame);
  EXPECT_TRUE(ads().IsRewardedVidAvaliable());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RewardedShowing,
    ::testing::Values(
        // Reward at 5 s, closed a second later.
        ShowingCase{"Watched", host::AdViewer::Watch, DisplayFailure::Off, 0, 1, 0, 6.0},
        ShowingCase{"ClosedEarly", host::AdViewer::CloseEarly, DisplayFailure::Off, 0, 0, 1, 2.0},
        ShowingCase{"TappedShutBeforeTheReward", host::AdViewer::Watch, DisplayFailure::Off, 2.0, 0,
                    1, 1.5 + 1.0 / 60},
        ShowingCase{"TappedShutAfterTheReward", host::AdViewer::Watch, DisplayFailure::Off, 6.0, 1,
                    0, 5.5 + 1.0 / 60},
        // Never on screen: the ad is reloaded and neither event is raised.
        ShowingCase{"FailingToDisplay", host::AdViewer::Watch, DisplayFailure::On, 0, 0, 0,
                    1.0 / 60}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, ASecondRequestDuringTheOverlayDelayLeavesTheShowingItsOneEvent) {
  bootUntilSetUp();
  RewardListener listener;
  listener.subscribe(ads());
  ads().ShowRewardedAd();
  run(0.1);
  ads().ShowRewardedAd();  // still ready: the first ad is not up yet
  run(10.0);
  // The journal notes a show when the SDK is asked, so the refused second request is counted too.
  EXPECT_EQ(entries("ad-show", kindUnit(AdKind::Rewarded, ads().rewardUnitId())).size(), 2u);
  EXPECT_EQ(listener.ok, 1);
  EXPECT_EQ(listener.no, 0) << "the refused second show must not contradict the showing";
}

TEST_F(AdsTest, EachRewardOfAShowingRaisesOk) {
  bootUntilSetUp();
  RewardListener listener;
  listener.subscribe(ads());
  sdk.setViewer(host::AdViewer::WatchTwice);
  ads().ShowRewardedAd();
  run(10.0);
  // The reward event raises ok directly, once per reward; the close adds no event after a granted
  // one.
  EXPECT_EQ(listener.ok, 2);
  EXPECT_EQ(listener.no, 0);
  EXPECT_FALSE(ads().rewardGranted()) << "the close ends the showing";

  sdk.setViewer(host::AdViewer::Watch);
  ads().ShowRewardedAd();
  run(10.0);
  EXPECT_EQ(listener.ok, 3) << "the next showing raises its own";
}

TEST_F(AdsTest, RewardEventListsAppendRemoveTheLastEqualAndCallASnapshot) {
  bootUntilSetUp();
  RewardListener a;
  RewardListener b;
  // Assigned by hand because subscribe() would also add callbacks and upset the counts checked
  // here.
  a.ads = &ads();
  b.ads = &ads();
  auto& ok = ads().RewardCallBackOk;
  ok.subscribe(a.okCallback());
  ok.subscribe(b.okCallback());
  ok.subscribe(b.okCallback());
  // The list goes from a, b, b to a, b. The next call matches nothing and leaves it alone, hence
  // the size of 2.
  ok.unsubscribe(b.okCallback());
  ok.unsubscribe(engine::Callback::bind<&RewardListener::OnNo>(a));  // never subscribed
  EXPECT_EQ(ok.size(), 2u);

  // a unsubscribes b during the raise; b is still called by that raise.
  a.unsubscribeOnOk = b.okCallback();
  ads().ShowRewardedAd();
  run(8.0);
  EXPECT_EQ(a.ok, 1);
  EXPECT_EQ(b.ok, 1);
  EXPECT_EQ(ok.count(b.okCallback()), 0u);

  ads().ShowRewardedAd();
  run(8.0);
  // Only a is left in the list for the second raise, and its repeated attempt to remove b has no
  // effect.
  EXPECT_EQ(a.ok, 2);
  EXPECT_EQ(b.ok, 1);
}

TEST_F(AdsTest, AClosedShowingWithoutSubscribersStillLoadsTheNextAd) {
  bootUntilSetUp();
  // The early close, 2 s into the ad, raises the no event on an empty list; the reload must still
  // follow.
  sdk.setViewer(host::AdViewer::CloseEarly);
  ads().ShowRewardedAd();
  run(4.0);
  EXPECT_TRUE(ads().IsRewardedVidAvaliable());
}

// --- The overlay and the show requests -------------------------------------------------------

TEST_F(AdsTest, OverlayShowsForTheDelayThenTheAdHidesIt) {
  bootUntilSetUp();
  const std::string inter = kindUnit(AdKind::Interstitial, ads().interUnitId());
  ASSERT_FALSE(overlay().isShown());
  ads().ShowInterstitial();
  EXPECT_TRUE(overlay().isShown()) << "shown in the same call";
  const double asked = now();
  EXPECT_TRUE(entries("ad-show", inter).empty());

  run(0.5 + 2 * kFrame);
  const auto shows = entries("ad-show", inter);
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_NEAR(shows[0].time - asked, ads().overlayDelay(), 1.5 * kFrame);
  EXPECT_FALSE(overlay().isShown()) << "hidden by the displayed event";

  // Both kinds are collected in one pass to keep their order relative to each other: the overlay
  // must still be up when the SDK is asked, and go only once the ad is displayed.
  std::vector<std::string> trace;
  for (const auto& e : journal.entries()) {
    if (e.kind == "overlay" || e.kind == "ad-show") trace.push_back(e.kind + " " + e.detail);
  }
  EXPECT_EQ(trace,
            (std::vector<std::string>{"overlay shown", "ad-show " + inter, "overlay hidden"}));
}

TEST_F(AdsTest, TheOverlayIsObservedWhileTheConnectionStands) {
  bootUntilSetUp();
  // Dropping the connection ends the observation only; the manager still shows its overlay and the
  // ad.
  overlayWatch.reset();
  ads().ShowInterstitial();
  run(0.5 + 2 * kFrame);
  EXPECT_EQ(entries("ad-show", kindUnit(AdKind::Interstitial, ads().interUnitId())).size(), 1u);
  EXPECT_TRUE(journal.ofKind("overlay").empty());
}

TEST_F(AdsTest, ADisplayFailureLeavesTheOverlayUntilTheNextDisplayedAdOfEitherKind) {
  bootUntilSetUp();
  sdk.setDisplayFailure(AdKind::Interstitial, host::DisplayFailure::On);
  ads().ShowInterstitial();
  run(3.0);
  EXPECT_TRUE(overlay().isShown());
  EXPECT_TRUE(ads().IsInterstitialAvaliable()) << "the failure reloaded the interstitial";

  // Both kinds share one overlay, so the rewarded ad's displayed event clears what the failed
  // interstitial left behind.
  ads().ShowRewardedAd();
  run(1.0);
  EXPECT_FALSE(overlay().isShown());
}

TEST_F(AdsTest, WithoutTheOverlayAShowRequestIsAnErrorLineAndNoAd) {
  // This manager has no child objects, so there is no overlay to find. The scene is written before
  // boot(), which builds the library from the folder.
  scenes.scene("Bare", R"([{"name": "Ads", "components": [{"type": "AllAds"}]}])");
  boot("Bare");
  sdk.setFill(AdKind::Interstitial, 0.0);
  run(3.0);
  // Makes sure an ad is ready, so that the missing overlay is the only thing left to stop the
  // show.
  ASSERT_TRUE(ads().IsInterstitialAvaliable());
  ads().ShowInterstitial();
  run(1.0);
  EXPECT_TRUE(journal.ofKind("ad-show").empty());
  const auto& lines = runtime->log().lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("no ad overlay") != l.npos; }),
            1);
}

TEST_F(AdsTest, TwoShowRequestsWithinTheDelayBothAskTheSdk) {
  bootUntilSetUp();
  const std::string inter = kindUnit(AdKind::Interstitial, ads().interUnitId());
  ads().ShowInterstitial();
  run(0.2);
  // Comes 0.2 s into the first 0.5 s delay. Each request keeps its own delayed call, so the SDK is
  // asked at about 0.5 s and 0.7 s.
  ads().ShowInterstitial();
  run(1.0);
  EXPECT_EQ(entries("ad-show", inter).size(), 2u);
}

TEST_F(AdsTest, AShowRequestedBeforeASceneChangeIsShownOverTheNextScene) {
  bootUntilSetUp();
  ads().ShowInterstitial();
  // The delayed show is still pending here, so the manager, its timer and its overlay all have to
  // survive the scene change.
  runtime->loadScene("Other");
  run(1.0);
  EXPECT_EQ(runtime->activeSceneName(), "Other");
  EXPECT_EQ(journal.ofKind("ad-show").size(), 1u);
  ASSERT_TRUE(sdk.displayed());
  EXPECT_EQ(sdk.displayed()->kind, AdKind::Interstitial);
  EXPECT_FALSE(overlay().isShown());
}

TEST_F(AdsTest, BeforeTheSdkIsInitialisedNothingIsAvailableOrShown) {
  sdk.setInitDelay(1000.0);
  // bootUntilSetUp() would fail here, as it asserts that the set-up is done.
  boot();
  run(2.0);
  EXPECT_FALSE(ads().IsInterstitialAvaliable());
  EXPECT_FALSE(ads().IsRewardedVidAvaliable());
  ads().ShowInterstitial();
  ads().ShowRewardedAd();
  run(1.0);
  EXPECT_FALSE(overlay().isShown());
  EXPECT_TRUE(journal.ofKind("ad-show").empty());
  EXPECT_TRUE(journal.ofKind("overlay").empty());
}

// --- Pacing ----------------------------------------------------------------------------------

TEST_F(AdsTest, TriggerAsksForAnInterstitialOnTheThirdFifthAndSeventhCall) {
  bootUntilSetUp();
  std::vector<bool> answers;
  std::vector<std::size_t> shows;
  for (int call = 1; call <= 7; ++call) {
    answers.push_back(ads().AdsInterAcitonTrigger());
    run(8.0);  // the ad closes after 5 s and the next one loads
    // A running total: it grows on calls 3, 5 and 7 and stays put on the calls between.
    shows.push_back(journal.ofKind("ad-show").size());
  }
  EXPECT_EQ(answers, (std::vector<bool>{false, false, true, false, true, false, true}));
  EXPECT_EQ(shows, (std::vector<std::size_t>{0, 0, 1, 1, 2, 2, 3}));
  EXPECT_EQ(ads().actionCounter(), 7);
}

TEST_F(AdsTest, TriggerWithNoInterstitialReadyStillAnswersTrue) {
  sdk.setLoadFailure(AdKind::Interstitial, 0.5);
  boot();
  run(2.0);
  ASSERT_TRUE(ads().Ads_initialization_done);
  EXPECT_FALSE(ads().AdsInterAcitonTrigger());
  EXPECT_FALSE(ads().AdsInterAcitonTrigger());
  // The answer says that the count is due, not that an ad will appear; callers cannot take true as
  // a sign of a showing.
  EXPECT_TRUE(ads().AdsInterAcitonTrigger());
  // Longer than the overlay delay, so a show that was merely postponed would be caught too.
  run(1.0);
  EXPECT_FALSE(overlay().isShown());
  EXPECT_TRUE(journal.ofKind("overlay").empty());
  EXPECT_TRUE(journal.ofKind("ad-show").empty());
}

TEST_F(AdsTest, TriggerCountsAcrossSceneLoads) {
  bootUntilSetUp();
  EXPECT_FALSE(ads().AdsInterAcitonTrigger());
  runtime->loadScene("Other");
  run(0.1);
  EXPECT_FALSE(ads().AdsInterAcitonTrigger());
  // The scene brings its own Ads object again. A count restarted by it would make the third call
  // answer false.
  runtime->loadScene("Loading");
  run(0.1);
  EXPECT_TRUE(ads().AdsInterAcitonTrigger());
}

}  // namespace
}  // namespace adstest
