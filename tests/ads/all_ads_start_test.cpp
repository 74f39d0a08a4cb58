// The ad manager's start: the day from the time service, the single SDK start, the day's units,
// the singleton rule and the network panel.
#include <gtest/gtest.h>

#include <string>

#include "ads/ads_fixture.h"

namespace adstest {
namespace {

using platform::AdKind;
using platform::HttpResult;

// The index is the day less one, modulo six, wrapped so that it is never negative. Day 31 gives 30
// mod 6 = 0, day 99 gives 98 mod 6 = 2, day 0 gives -1, which wraps to 5, and day -9 gives -10,
// which wraps to 2. The days outside 1 to 31 matter because parseServiceDay lets such values
// through.
TEST(DayUnitIndex, FollowsTheDayOfTheMonthRoundSixEntries) {
  const struct {
    int day;
    int index;
  } cases[] = {{1, 0},  {7, 0},  {13, 0}, {19, 0}, {25, 0}, {31, 0}, {2, 1},  {8, 1},
               {14, 1}, {20, 1}, {26, 1}, {3, 2},  {27, 2}, {4, 3},  {28, 3}, {5, 4},
               {29, 4}, {6, 5},  {12, 5}, {30, 5}, {0, 5},  {99, 2}, {-1, 4}, {-9, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(ads::dayUnitIndex(c.day), c.index) << "day " << c.day;
}

// The positions count from zero, so in "2024-05-17" they hold the "17". The separators are never
// checked. One blank or sign may stand beside a digit, which is how "-3" becomes a negative day,
// but a pair without any digit fails.
TEST(ParseServiceDay, ReadsCharactersEightAndNine) {
  // The literals with raw bytes are split after the \x escapes because a hex escape takes in every
  // hex digit that follows, so "\x82" joined to "05" would be read as one overlong escape.
  const struct {
    const char* answer;
    bool parses;
    // Compared only when the answer parses; the zeros in the failing rows carry no expectation.
    int day;
  } cases[] = {
      {"2024-05-17T08:30:00Z", true, 17},
      {"2024-05-07", true, 7},
      {"2024-05-00", true, 0},
      {"2024/05/31 and more", true, 31},
      {"2024-05- 7", true, 7},
      {"2024-05-7 ", true, 7},
      {"2024-05-+7", true, 7},
      {"2024-05--3", true, -3},
      {"2024-05-1", false, 0},  // nine characters
      {"", false, 0},
      {"2024-05-ab", false, 0},  // characters 8 and 9 are not digits
      {"2024-05-1x", false, 0},
      {"2024-05-  ", false, 0},
      {"2024-05-+-", false, 0},
      {"2024-05-- ", false, 0},
      // Characters are counted, not bytes; a malformed sequence reads as one character.
      {"2024\u5e7405\u670817\u65e5", true, 17},
      {"2024\xe2\x82"
       "05-17",
       true, 17},
      {"2024\xff"
       "05\xff"
       "09",
       true, 9},
      {"2024\u5e7405\u67081", false, 0},  // nine characters in thirteen bytes
      {"2024-05-\u00e97", false, 0},
  };
  for (const auto& c : cases) {
    // No row expects 99, so a successful parse that left the day unwritten would fail the
    // comparison below.
    int day = 99;
    EXPECT_EQ(ads::parseServiceDay(c.answer, day), c.parses) << '"' << c.answer << '"';
    if (c.parses) {
      EXPECT_EQ(day, c.day) << '"' << c.answer << '"';
    }
  }
}

// --- The day's units from the time service's answer ------------------------------------------

struct AnswerCase {
  // Becomes the suffix of the generated test's name, so it has to be unique in the list and made
  // of letters and digits.
  const char* name;
  const char* answer;
  int day;
  int index;
  const char* logLine;
};

class DayFromAnswer : public AdsTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(DayFromAnswer, PicksTheEntryOfBothLists) {
  const AnswerCase& c = GetParam();
  // The local day differs from every day in the answers, so 23 can only come from the fallback.
  // The NotDigits row relies on that: its index is 22 mod 6 = 4.
  device.utcDay = 23;
  http.answer(HttpResult::Success, c.answer, 0.1);
  bootUntilSetUp();

  EXPECT_EQ(ads().dayOfMonth(), c.day);
  EXPECT_EQ(logCount(c.logLine), 1u);
  // Both lists are read with the same index, so a day moves the interstitial and the rewarded unit
  // together.
  EXPECT_EQ(ads().interUnitId(), unit(AdKind::Interstitial, c.index));
  EXPECT_EQ(ads().rewardUnitId(), unit(AdKind::Rewarded, c.index));
  EXPECT_EQ(logCount("inter " + unit(AdKind::Interstitial, c.index)), 1u);
  EXPECT_EQ(logCount("Reward " + unit(AdKind::Rewarded, c.index)), 1u);
  EXPECT_TRUE(ads().adsAllowed());
}

// Day0, Day99 and DayMinus1 show that a parsed day is used as it stands, with no check against the
// calendar; the wrap in the index is what keeps the list lookup in range.
INSTANTIATE_TEST_SUITE_P(
    Answers, DayFromAnswer,
    ::testing::Values(
        AnswerCase{"Day7", "2024-05-07T10:00:00Z", 7, 0, "today from internet:Current_date ok 7"},
        AnswerCase{"Day30", "2024-05-30", 30, 5, "today from internet:Current_date ok 30"},
        AnswerCase{"Day31", "2024-05-31", 31, 0, "today from internet:Current_date ok 31"},
        AnswerCase{"Day0", "2024-05-00", 0, 5, "today from internet:Current_date ok 0"},
        AnswerCase{"Day99", "2024-05-99", 99, 2, "today from internet:Current_date ok 99"},
        AnswerCase{"DayMinus1", "2024-05--1", -1, 4, "today from internet:Current_date ok -1"},
        AnswerCase{"NotDigits", "2024-05-ab", 23, 4, "today Local:Current_date  23"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Fetch outcomes and when the SDK starts --------------------------------------------------

struct FetchCase {
  const char* name;
  HttpResult result;
  // With nullopt the request finishes without a body at all, which is a different case from a body
  // that is too short.
  std::optional<std::string> body;
  const char* logLine;
  bool fetched;  // the SDK starts on the next frame; otherwise 10 s after creation
};

class FetchOutcome : public AdsTest, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(FetchOutcome, LogsItsLineAndStartsTheSdkOnce) {
  const FetchCase& c = GetParam();
  device.utcDay = 23;
  http.answer(c.result, c.body, 0.2);
  boot();
  EXPECT_EQ(http.urls(), std::vector<std::string>{
                             "http://" + std::string(app::atad_gm::Time_service_host) + "/"});

  // Step to the frame in which the answer is taken.
  while (logCount(c.logLine) == 0 && now() < 1.0)
    runtime->frame(kFrame);
  // The loop above gives up after one virtual second, so a line that never comes ends in this
  // failure and not in an endless loop.
  ASSERT_EQ(logCount(c.logLine), 1u);
  const double answered = now();
  // The request is polled from frames, so the answer is noticed on a frame near its 0.2 s latency
  // and not at that exact moment.
  EXPECT_NEAR(answered, 0.2, 1.5 * kFrame);
  // The flag follows the HTTP result and not the parsing: ShortAnswer and NoBody count as fetched
  // although neither yields a day.
  EXPECT_EQ(ads().dateFetched(), c.fetched);
  // Only the Success row has both a good result and ten characters, so it alone gives 17.
  // ErrorStatus carries a readable date too, but its result makes the manager ignore the body and
  // take the local 23.
  EXPECT_EQ(ads().dayOfMonth(), c.fetched && c.body && c.body->size() >= 10 ? 17 : 23);
  EXPECT_EQ(http.live(), 0) << "the request is released when the fetch ends";

  // Runs past the ten-second fallback, so that a second start after a successful fetch would show
  // up in the count.
  run(12.0);
  ASSERT_EQ(sdk.initializeTimes().size(), 1u);
  if (c.fetched) {
    EXPECT_NEAR(sdk.initializeTimes()[0], answered + kFrame, 1e-6);
  } else {
    EXPECT_GE(sdk.initializeTimes()[0], 10.0 - 1e-6);
    EXPECT_LT(sdk.initializeTimes()[0], 10.0 + kFrame);
  }
  EXPECT_EQ(logCount("use admob N: 3"), 1u);
  EXPECT_TRUE(ads().sdkStarted());
  EXPECT_TRUE(ads().Ads_initialization_done);
  EXPECT_EQ(logCount(c.logLine), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, FetchOutcome,
    ::testing::Values(FetchCase{"Success", HttpResult::Success, "2024-05-17T08:30:00Z",
                                "today from internet:Current_date ok 17", true},
                      FetchCase{"ShortAnswer", HttpResult::Success, "2024-05-1",
                                "today Local:Current_date  23", true},
                      FetchCase{"NoBody", HttpResult::Success, std::nullopt,
                                "today Local:Current_date  23", true},
                      FetchCase{"ConnectionError", HttpResult::ConnectionError, std::nullopt,
                                "today Error newtork :Current_date  23", false},
                      FetchCase{"ErrorStatus", HttpResult::ProtocolError, "2024-05-17 not found",
                                "today Error newtork :Current_date  23", false},
                      FetchCase{"BodyCutShort", HttpResult::DataProcessingError, "2024-05-1",
                                "today Error newtork :Current_date  23", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, TheFallbackCountsTenSecondsFromTheManagersCreation) {
  http.answer(HttpResult::ConnectionError, std::nullopt, 0.1);
  // Three seconds pass in a scene without a manager, so that ten seconds from the manager's
  // creation and ten seconds from boot are different moments.
  boot("Other");
  run(3.0);
  ASSERT_EQ(ads::AllAds::Instance(*runtime), nullptr);
  runtime->loadScene("Loading");
  runtime->frame(kFrame);
  const double created = now();
  ASSERT_NE(ads::AllAds::Instance(*runtime), nullptr);

  run(12.0);
  ASSERT_EQ(sdk.initializeTimes().size(), 1u);
  EXPECT_GE(sdk.initializeTimes()[0], created + 10.0 - 1e-6);
  EXPECT_LT(sdk.initializeTimes()[0], created + 10.0 + kFrame);
}

TEST_F(AdsTest, HandsTheSdkItsConfiguredKeyAndUserIdWithoutShowingTheKey) {
  bootUntilSetUp();
  EXPECT_TRUE(sdk.sdkKeyIs(app::atad_gm::Ad_sdk_key));
  EXPECT_EQ(sdk.userId(), "USER_ID");
  const std::string key(app::atad_gm::Ad_sdk_key);
  // Searches the log and then the journal, since either could carry the key in clear text.
  for (const auto& line : runtime->log().lines())
    EXPECT_EQ(line.find(key), std::string::npos);
  for (const auto& e : journal.entries())
    EXPECT_EQ(e.detail.find(key), std::string::npos);
}

TEST_F(AdsTest, InitialisedBeforeAnyDayIsKnownPicksTheLastEntry) {
  // Timeline: the fallback starts the SDK at 10 s, the initialised event follows at 11 s, the
  // first check is at 11.5 s and the answer arrives at 15 s. The day is still 0 when the units are
  // picked, hence index 5.
  http.answer(HttpResult::Success, "2024-05-17", 15.0);  // answers after the fallback
  sdk.setInitDelay(1.0);
  boot();
  run(11.5);
  ASSERT_TRUE(ads().Ads_initialization_done);
  EXPECT_EQ(ads().dayOfMonth(), 0);
  EXPECT_EQ(ads().interUnitId(), unit(AdKind::Interstitial, 5));
  EXPECT_EQ(ads().rewardUnitId(), unit(AdKind::Rewarded, 5));

  // The late answer only sets the day.
  run(4.0);
  EXPECT_TRUE(ads().dateFetched());
  EXPECT_EQ(ads().dayOfMonth(), 17);
  // Day 17 would give 16 mod 6 = 4, so an unchanged index 5 proves that the units were not picked
  // again.
  EXPECT_EQ(ads().interUnitId(), unit(AdKind::Interstitial, 5));
  EXPECT_EQ(sdk.initializeTimes().size(), 1u);
}

TEST_F(AdsTest, NoInitialisedEventLeavesAdsOff) {
  // The event is due long after the 15 s run ends. The start has been requested by then, but
  // permission to show ads and the loading of ads both wait for the event.
  sdk.setInitDelay(1000.0);
  boot();
  run(15.0);
  EXPECT_TRUE(ads().sdkStarted());
  EXPECT_FALSE(ads().adsAllowed());
  EXPECT_FALSE(ads().Ads_initialization_done);
  EXPECT_TRUE(journal.ofKind("ad-load").empty());
  EXPECT_FALSE(ads().IsInterstitialAvaliable());
  EXPECT_FALSE(ads().IsRewardedVidAvaliable());
}

// --- One manager for the process --------------------------------------------------------------

TEST_F(AdsTest, ASecondManagerDestroysItsOwnObject) {
  bootUntilSetUp();
  ads::AllAds* first = &ads();
  // A baseline taken before the second manager exists; an unchanged count later shows that the
  // copy's own fetch never reached its log line.
  const std::size_t todayLines = logCount("today from internet:Current_date ok 17");

  // Loading the same scene again creates a second "Ads" object while the first one is still alive,
  // which makes the newcomer the one that must go.
  runtime->loadScene("Loading");
  run(0.1);
  EXPECT_EQ(ads::AllAds::Instance(*runtime), first);
  int managers = 0;
  for (const auto& root : runtime->roots())
    managers += root->name() == "Ads";
  EXPECT_EQ(managers, 1);
  EXPECT_EQ(runtime->find("Ads"), &first->object());

  // The copy's routines ended with it: its fetch is released and its fallback never fires.
  run(12.0);
  EXPECT_EQ(http.live(), 0);
  EXPECT_EQ(logCount("today from internet:Current_date ok 17"), todayLines);
  EXPECT_EQ(sdk.initializeTimes().size(), 1u);
  EXPECT_EQ(logCount("use admob N: 3"), 1u);
}

TEST_F(AdsTest, TheManagerAndItsOverlaySurviveSceneLoads) {
  bootUntilSetUp();
  ads::AllAds* first = &ads();
  runtime->loadScene("Other");
  run(0.1);
  EXPECT_EQ(ads::AllAds::Instance(*runtime), first);
  EXPECT_NE(runtime->find("Ads/AdCanvas/Overlay"), nullptr);
  // The panel belongs to the scene and is not kept with the manager, so after a scene change there
  // may be none to show.
  EXPECT_EQ(runtime->find("NetworkPanel"), nullptr);
}

// --- The network panel and Recheck_network ---------------------------------------------------

TEST_F(AdsTest, NetworkPanelIsShownWhileOfflineAndHiddenOnlyByRecheck) {
  boot();
  engine::Object& panel = *runtime->find("NetworkPanel");
  run(1.0);
  EXPECT_FALSE(panel.isShown());

  device.setOnline(false);
  runtime->frame(kFrame);
  EXPECT_TRUE(panel.isShown());
  device.setOnline(true);
  run(1.0);
  EXPECT_TRUE(panel.isShown()) << "nothing but Recheck_network hides it";
  ads().Recheck_network();
  EXPECT_FALSE(panel.isShown());
}

TEST_F(AdsTest, RecheckWhileOfflineBeforeSetUpHidesThePanelUntilTheNextFrame) {
  // Holds back the initialised event, so Recheck_network runs on its path from before set-up.
  // There it hides the panel without regard to the network, and the next frame's check shows it
  // again.
  sdk.setInitDelay(1000.0);
  boot();
  device.setOnline(false);
  runtime->frame(kFrame);
  engine::Object& panel = *runtime->find("NetworkPanel");
  ASSERT_TRUE(panel.isShown());
  ads().Recheck_network();
  EXPECT_FALSE(panel.isShown());
  runtime->frame(kFrame);
  EXPECT_TRUE(panel.isShown());
}

TEST_F(AdsTest, RecheckWhileOfflineAfterSetUpDoesNothing) {
  http.answer(HttpResult::ConnectionError, std::nullopt, 0.1);
  boot();
  run(12.0);
  ASSERT_TRUE(ads().Ads_initialization_done);
  device.setOnline(false);
  runtime->frame(kFrame);
  engine::Object& panel = *runtime->find("NetworkPanel");
  ASSERT_TRUE(panel.isShown());
  // The failed fetch leaves the date unfetched, which would otherwise call for a new request, so
  // an equal count shows that being offline stops Recheck_network first.
  const auto requests = http.urls().size();
  ads().Recheck_network();
  EXPECT_TRUE(panel.isShown());
  EXPECT_EQ(http.urls().size(), requests) << "no new fetch although the date is not fetched";
}

TEST_F(AdsTest, OfflineWithoutAPanelShowsNothing) {
  scenes.scene("Loading", R"([{"name": "Ads", "components": [{"type": "AllAds"}]}])");
  sdk.setInitDelay(1000.0);
  boot();
  device.setOnline(false);
  run(1.0);
  ads().Recheck_network();
  run(1.0);
  // Comparing the whole log shows that neither the frames spent offline nor Recheck_network writes
  // a line when the panel is absent.
  EXPECT_EQ(runtime->log().lines(),
            (std::vector<std::string>{"today from internet:Current_date ok 17", "use admob N: 3"}));
}

TEST_F(AdsTest, RecheckAfterAFailedFetchFetchesAgainWithoutASecondSdkStart) {
  http.answer(HttpResult::ConnectionError, std::nullopt, 0.1);
  device.utcDay = 2;
  boot();
  run(12.0);
  ASSERT_EQ(sdk.initializeTimes().size(), 1u);
  // Local day 2 gives index 1, while the later answer of 17 would give 4, so the check after the
  // second fetch can tell kept units from newly picked ones.
  ASSERT_EQ(ads().interUnitId(), unit(AdKind::Interstitial, 1));

  http.answer(HttpResult::Success, "2024-05-17", 0.1);
  ads().Recheck_network();
  EXPECT_EQ(http.urls().size(), 2u);
  run(1.0);
  EXPECT_TRUE(ads().dateFetched());
  EXPECT_EQ(ads().dayOfMonth(), 17);
  EXPECT_EQ(sdk.initializeTimes().size(), 1u);
  EXPECT_EQ(ads().interUnitId(), unit(AdKind::Interstitial, 1)) << "units stay after the start";

  ads().Recheck_network();
  EXPECT_EQ(http.urls().size(), 2u) << "no fetch once the date is fetched";
}

TEST_F(AdsTest, RecheckDuringARunningFetchStartsASecondOne) {
  http.answer(HttpResult::Success, "2024-05-17", 5.0);
  boot();
  run(1.0);
  // An answer is fixed when its request is made, so the first request keeps 17, due at 5 s, and
  // the second gets 18, due at about 6 s. The checks at 5.5 s and 6.5 s fall just after each one,
  // and the later arrival overwrites the day.
  http.answer(HttpResult::Success, "2024-05-18", 5.0);
  ads().Recheck_network();
  EXPECT_EQ(http.urls().size(), 2u);
  run(4.5);
  EXPECT_EQ(logCount("today from internet:Current_date ok 17"), 1u);
  EXPECT_EQ(ads().dayOfMonth(), 17);
  run(1.0);
  EXPECT_EQ(logCount("today from internet:Current_date ok 18"), 1u);
  EXPECT_EQ(ads().dayOfMonth(), 18);
  EXPECT_EQ(sdk.initializeTimes().size(), 1u);
}

TEST_F(AdsTest, RecheckBeforeTheSdkStartPicksTheUnitsOfTheDay) {
  http.answer(HttpResult::ConnectionError, std::nullopt, 0.1);
  device.utcDay = 4;
  boot();
  run(1.0);
  ASSERT_EQ(ads().dayOfMonth(), 4);
  // The failed fetch has set the day, but the fallback is not due until 10 s, so no units have
  // been picked yet.
  ASSERT_TRUE(ads().interUnitId().empty());
  const auto lines = runtime->log().lines().size();

  ads().Recheck_network();
  // Checked without stepping a frame: Recheck_network picks the units within the call, day 4
  // giving index 3. It does so silently, and neither marks set-up as done nor loads an ad.
  EXPECT_EQ(ads().interUnitId(), unit(AdKind::Interstitial, 3));
  EXPECT_EQ(ads().rewardUnitId(), unit(AdKind::Rewarded, 3));
  EXPECT_EQ(runtime->log().lines().size(), lines);
  EXPECT_FALSE(ads().Ads_initialization_done);
  EXPECT_TRUE(journal.ofKind("ad-load").empty());
}

}  // namespace
}  // namespace adstest
