/*
 * Runs the companion binary as a child process and checks what a user sees of it: the exit code,
 * the trace on standard output and the messages on standard error. A test names a packed scenario
 * or writes a short script to a temporary file; the helpers build the command line, run it and
 * split the trace into lines, which the tests then search by the text after the time. Across the
 * tests, exit code 0 means the run held, 1 a failed expectation, unusable content or a missing
 * display, and 2 an error in the script or the command line. Tests that need a data, content or
 * shots folder make it under a random temporary name and remove it at their end. Unless a test
 * passes --seed, each run draws its own, so such checks must hold for whatever seed comes up.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/address_space.h"
#include "support/command_run.h"

namespace {

// What one finished run left behind. A trace line is a time, one space, then a kind and its
// details, as in "2.117 scene GdprUpdated"; the searches below skip the time and compare from the
// start of the kind.
struct Trace {
  int exitCode = -1;
  std::string out;
  // The text of `out` cut at its newlines, which are not kept.
  std::vector<std::string> lines;
  std::string err;

  // The lines whose text after the time starts with `prefix`.
  std::vector<std::string> starting(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& l : lines) {
      // In "2.117 scene GdprUpdated" the space is at 5, so the comparison starts at 6. The npos
      // check matters: npos + 1 wraps to 0, and a line without a space would be matched from its
      // first character.
      const auto space = l.find(' ');
      if (space != std::string::npos && l.compare(space + 1, prefix.size(), prefix) == 0) {
        found.push_back(l.substr(space + 1));
      }
    }
    return found;
  }
  // A match is a bare prefix, not a whole word: "tap" also finds "tap-ignored", and "ad-show"
  // finds both the interstitial and the rewarded ad. A caller that wants one kind or one object
  // alone ends its prefix with a space.
  bool has(const std::string& prefix) const { return !starting(prefix).empty(); }
  // The time of the first line starting with `prefix`, or -1.
  double timeOf(const std::string& prefix) const {
    for (const auto& l : lines) {
      const auto space = l.find(' ');
      if (space != std::string::npos && l.compare(space + 1, prefix.size(), prefix) == 0) {
        return std::stod(l.substr(0, space));
      }
    }
    // Below every real time, so a step that never came fails a comparison such as "not earlier
    // than 0" without a check of its own.
    return -1;
  }
};

// The environment has to set COMPANION_SOURCE_DIR to the folder that holds scenarios/ and
// content/.
std::string source(const std::string& relative) {
  return std::string(std::getenv("COMPANION_SOURCE_DIR")) + "/" + relative;
}

// A fresh name in the temporary folder.
std::string temporaryPath(const std::string& prefix) {
  // Gives only a name: nothing is created here, so the caller makes the file or folder and also
  // removes it.
  return std::filesystem::temp_directory_path() /
         ("companion-" + prefix + "-" + std::to_string(std::random_device()()));
}

// Runs the binary with `args`; `prefix` goes before it on the command line (an env call).
Trace companion(const std::string& args, const std::string& prefix = "") {
  // Nothing is put between `prefix` and the binary, so a prefix has to end in its own separator,
  // as "timeout 60 " and "cd folder && " do. The shell reads the line, which is what lets a prefix
  // set a limit or change folder for the child alone.
  testsupport::CommandRun ran = testsupport::runCommand(prefix + COMPANION_BINARY + " " + args);
  Trace run;
  run.exitCode = ran.exitCode;
  run.out = std::move(ran.out);
  run.err = std::move(ran.err);
  // Split from run.out, because ran.out has been moved from by now.
  std::istringstream lines(run.out);
  for (std::string l; std::getline(lines, l);)
    run.lines.push_back(l);
  return run;
}

// Runs a packed script by its bare name: "share" becomes scenarios/share.txt under the source
// folder. `extra` follows the script's path on the command line, so it holds options of the run
// subcommand.
Trace scenario(const std::string& name, const std::string& extra = "",
               const std::string& prefix = "") {
  return companion("run " + source("scenarios/" + name + ".txt") + " " + extra, prefix);
}

// Runs `text` as the script, from a temporary file, with the options in `extra`.
Trace runScript(const std::string& text, const std::string& extra = "",
                const std::string& prefix = "") {
  const std::string script = temporaryPath("script");
  std::ofstream(script) << text;
  Trace run = companion("run " + script + " " + extra, prefix);
  // The companion has ended by now, and no assertion stands between the write and this line, so
  // the script is removed whatever the run's exit code was.
  std::filesystem::remove(script);
  return run;
}

// The whole launch line as the trace prints it, without its time. The pieces join into one string,
// so the space at the end of each of the first two is part of the text looked for.
const char* kLaunch =
    "intent action=\"android.intent.action.VIEW\" data=\"robloxmobile://placeID=8251937406\" "
    "component=\"com.roblox.client/com.roblox.client.ActivityProtocolLaunch\"";

// The order is checked by time: each step's first line may not come before the previous step's
// first line. Steps of the same moment pass, since equal times are allowed, and a missing step
// gives -1 and fails even in first place, where `last` is 0.
TEST(Scenario, TypicalRoadFromFirstStartToTheLaunch) {
  const Trace run = scenario("typical-road");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const char* inOrder[] = {"scene Loading",
                           "pref color=#",
                           "ad-load interstitial",
                           "scene GdprUpdated",
                           "pref GDPRKEYBEN=1",
                           "scene RobloxGuide0",
                           "ad-show interstitial",
                           "ui RobloxGuideContoller.tip text=\"Skyline Tycoon 2Tip 1\"",
                           "scene RobloxFinal",
                           "ad-show rewarded",
                           "reward ok",
                           kLaunch};
  double last = 0;
  for (const char* step : inOrder) {
    const double t = run.timeOf(step);
    ASSERT_GE(t, last) << step << "\n" << run.out;
    last = t;
  }
  // The loop looks at first lines only, so these counts are what catches a second reward or a
  // second launch.
  EXPECT_EQ(run.starting("reward").size(), 1u);
  EXPECT_EQ(run.starting("intent").size(), 1u);
  // The built-in scenario is this same road.
  const std::string seed = run.lines.at(0).substr(run.lines[0].rfind(' ') + 1);
  // The first line ends in the seed ("0.000 seed 7" gives "7"). A run without a script plays the
  // built-in scenario, and under the same seed its trace has to match byte for byte.
  EXPECT_EQ(companion("run --seed " + seed).out, run.out);
}

TEST(Scenario, AFreshRunDrawsASeedThatTheTraceOpensWithAndThatReplaysTheRun) {
  const Trace first = companion("run");
  const Trace second = companion("run");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_FALSE(first.lines.empty());
  ASSERT_EQ(first.lines[0].rfind("0.000 seed ", 0), 0u) << first.lines[0];
  EXPECT_NE(first.lines[0], second.lines.at(0)) << "two installs, two seeds";
  // "0.000 seed " is 11 characters long, so what follows is the seed alone.
  const std::string seed = first.lines[0].substr(11);
  EXPECT_EQ(companion("run --seed " + seed).out, first.out);

  // Devices with other seeds draw other first-start colours.
  std::set<std::string> colours;
  // Two given seeds may well draw the same colour, so the test asks only for more than one colour
  // among six. The seeds are fixed, so the outcome does not change from one test run to the next.
  for (int n = 1; n <= 6; ++n) {
    const Trace run = runScript("start\nwait 0.1\n", "--seed " + std::to_string(n));
    ASSERT_EQ(run.starting("pref color=").size(), 1u) << run.out;
    colours.insert(run.starting("pref color=")[0]);
  }
  EXPECT_GT(colours.size(), 1u);
}

// The command changes to a fresh folder before the companion starts, and all three folder options
// are relative to it. The script's own path comes from COMPANION_SOURCE_DIR and is read after that
// change, so that variable has to hold an absolute path here.
TEST(Scenario, RelativeFoldersOnTheCommandLineAreTakenFromTheWorkingDirectory) {
  const std::filesystem::path here = temporaryPath("cwd");
  std::filesystem::create_directories(here);
  // A link rather than a copy: the relative name "content" leads to the real content folder. The
  // link's target is stored as given, which is another reason for an absolute source path.
  std::filesystem::create_directory_symlink(source("content"), here / "content");
  const Trace run = scenario("mod-install", "--data device --content content --shots shots",
                             "cd " + here.string() + " && ");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The plugin gets an absolute path, inside the data folder that the trace names <data>, and
  // the packed mod is read from the content folder, <content>.
  EXPECT_TRUE(run.has("plugin InstallMod \"<data>/files/SkyIsland.zip\"")) << run.out;
  EXPECT_TRUE(run.has("http GET <content>/assets/SkyIsland.zip -> success")) << run.out;
  EXPECT_TRUE(std::filesystem::exists(here / "device/files/SkyIsland.zip"));
  EXPECT_FALSE(run.out.find("cannot resolve host") != std::string::npos) << run.out;
  EXPECT_TRUE(std::filesystem::exists(here / "shots/001-scene-Loading.png"));
  // Removes the link itself and does not follow it, so the real content folder stays untouched.
  std::filesystem::remove_all(here);
}

TEST(Scenario, ARunWithoutADataFolderLeavesNoDeviceFolderBehind) {
  // Each run ends right after a save, while the save may still be on its way to the disk.
  const std::string temporary = temporaryPath("tmpdir");
  std::filesystem::create_directories(temporary);
  // Whether the save is still under way when the run ends is a matter of timing, so one run could
  // miss it; ten give it more chances to show.
  for (int run = 0; run < 10; ++run) {
    // TMPDIR is set for the child only. The script file is made by the test itself, under its own
    // temporary folder, so the folder checked at the end holds nothing but what the companion left
    // there.
    const Trace saved =
        runScript("start\nwait 3\ntap Gdprok\nwait 0.02\n", "", "env TMPDIR=" + temporary + " ");
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    ASSERT_TRUE(saved.has("pref GDPRKEYBEN=1")) << saved.out;
  }
  EXPECT_TRUE(std::filesystem::is_empty(temporary));
  std::filesystem::remove_all(temporary);
}

// One "pref color=" line over two starts means that the second start drew no new colour, and the
// two equal panel lines show that it put the saved one back. The guide is reached twice but the
// consent screen only once.
TEST(Scenario, SecondStartRestoresTheColourAndSkipsConsent) {
  const Trace run = scenario("second-start");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.starting("pref color=").size(), 1u);
  EXPECT_EQ(run.starting("scene GdprUpdated").size(), 1u);
  const auto panels = run.starting("ui Canvas/SafePanel/TopPanel");
  ASSERT_EQ(panels.size(), 2u);
  EXPECT_EQ(panels[0], panels[1]);
  EXPECT_EQ(run.starting("scene RobloxGuide0").size(), 2u);
}

TEST(Scenario, DataFolderIsKeptBetweenRuns) {
  const std::string data = temporaryPath("data");
  const std::string consent = "start\nwait 5\ntap Gdprok\nwait 1\n";
  ASSERT_EQ(runScript(consent, "--data " + data).exitCode, 0);
  EXPECT_TRUE(std::filesystem::exists(data));
  const Trace second = runScript(consent, "--data " + data);
  EXPECT_FALSE(second.has("scene GdprUpdated"));
  EXPECT_EQ(second.exitCode, 2);  // no consent screen to tap this time
  EXPECT_THAT(second.err, testing::HasSubstr(":3: tap: no control matches \"Gdprok\""));
  std::filesystem::remove_all(data);
}

TEST(Scenario, OfflineStartLeavesAfterThirteenSeconds) {
  const Trace run = scenario("offline-start");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Accepts 12.95 to 13.05 seconds; a screen that never came gives -1 and fails.
  EXPECT_NEAR(run.timeOf("scene GdprUpdated"), 13.0, 0.05);
  EXPECT_FALSE(run.has("ad-show"));
}

// Without a rewarded ad there is no ad and no reward, yet the launch still goes out: the consent
// window is shown in the ad's place and does not stop the road.
TEST(Scenario, PlayWithoutARewardedAdOpensTheConsentWindow) {
  const Trace run = scenario("play-without-ad");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(run.has("ad-show rewarded"));
  EXPECT_FALSE(run.has("reward"));
  EXPECT_TRUE(run.has("ui RobloxFinal.ConsentWindow color=\"#000000B4\" shown=yes")) << run.out;
  EXPECT_TRUE(run.has(kLaunch));
}

TEST(Scenario, MissingClientStartsNothing) {
  const Trace run = scenario("client-missing");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(run.has("intent"));
  // The log's last line has to be the one from RobloxFinal, so anything logged after it fails the
  // test too.
  EXPECT_EQ(run.starting("log").back().find("log RobloxFinal"), 0u) << run.out;
}

TEST(Scenario, FailedProbeOpensTheNoInternetScreenWhoseButtonQuits) {
  const Trace run = scenario("no-internet");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // If the screen never opened its time is -1, which is greater than no time of the guide, so this
  // also checks that the screen came at all.
  EXPECT_GT(run.timeOf("scene NoInternet"), run.timeOf("scene RobloxGuide0"));
  EXPECT_TRUE(run.has("quit"));
}

TEST(Scenario, FiveStarsOpenTheStorePage) {
  const Trace run = scenario("five-stars");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.has("uri \"market://details?id=com.companion.skylineguide\""));
  // The space at the end keeps out objects below the panel, whose lines go on with a slash. The
  // two lines left are the dialog's panel while it is open and after it has closed.
  const auto panel = run.starting("ui RateUs/Dialog/Panel ");
  ASSERT_EQ(panel.size(), 2u);
  EXPECT_THAT(panel[0], testing::HasSubstr("shown=yes"));
  EXPECT_THAT(panel[1], testing::HasSubstr("shown=no"));
}

TEST(Scenario, ShareOncePerFocusReturn) {
  const Trace run = scenario("share");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.starting("intent action=\"android.intent.action.SEND\"").size(), 2u);
  // The same script in editor mode: it still runs, but no intent of any kind may leave the app.
  const Trace editor = scenario("share", "--editor");
  EXPECT_FALSE(editor.has("intent"));
}

TEST(Scenario, ModInstallCopiesThePackedModAndCallsThePlugin) {
  const Trace run = scenario("mod-install");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The size is read from the packed file itself, so the mod can be replaced without a change to
  // this test. The trace has to report the copy with the same number of bytes.
  const auto size = std::filesystem::file_size(source("content/assets/SkyIsland.zip"));
  EXPECT_TRUE(run.has("file SkyIsland.zip " + std::to_string(size))) << run.out;
  EXPECT_TRUE(run.has("plugin InstallMod \"")) << run.out;
  EXPECT_TRUE(run.has("toast \"Open the game")) << run.out;
}

TEST(Scenario, TheBackKeyUnderEitherAdGoesToTheAdNeverToTheApp) {
  const Trace run = scenario("back-under-ads");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The list is matched whole and in order: one ignored key for each ad, and no third one anywhere
  // in the run.
  EXPECT_THAT(run.starting("back-ignored"),
              testing::ElementsAre("back-ignored interstitial ad on screen",
                                   "back-ignored rewarded ad on screen"));
  // Three page turns from the first tip; the ignored key turned none back.
  EXPECT_TRUE(run.has("ui RobloxGuideContoller.tip text=\"Skyline Tycoon 2Tip 4\"")) << run.out;
  EXPECT_EQ(run.starting("ad-show interstitial").size(), 2u) << "no navigation was counted";
  EXPECT_THAT(run.starting("reward"), testing::ElementsAre("reward ok"));
  EXPECT_TRUE(run.has(kLaunch)) << run.out;
}

TEST(Scenario, AdsFailingToDisplayMidRoadLeaveTheOverlayUpAndRaiseNoRewardEvent) {
  const Trace run = scenario("display-failure");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.starting("tap-ignored"),
              testing::ElementsAre("tap-ignored NextButton covered-by AdsManager/AdCanvas/Overlay",
                                   "tap-ignored Play covered-by AdsManager/AdCanvas/Overlay"));
  EXPECT_EQ(run.starting("ad-show rewarded").size(), 1u);
  // Prefixes are matched from the kind on, so "ad-show rewarded" and "ad-load rewarded" do not
  // count as a reward here.
  EXPECT_FALSE(run.has("reward")) << run.out;
  EXPECT_TRUE(run.has("ui RobloxFinal.ConsentWindow color=\"#000000B4\" shown=no")) << run.out;
  // Only the last overlay line tells how the run ended: no line that hides the overlay may follow
  // it, which fits the two taps it covered above.
  EXPECT_EQ(run.starting("overlay").back(), "overlay shown");
  // The failed rewarded ad was loaded again.
  EXPECT_EQ(run.starting("ad-load rewarded").size(), 2u) << run.out;
}

TEST(Scenario, ASlowTimeServiceLetsTheSdkStartBeforeAnyDayIsKnown) {
  const Trace run = scenario("slow-time-service");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NEAR(run.timeOf("log use admob"), 10.0, 0.05) << "by the fallback";
  EXPECT_EQ(run.starting("log use admob").size(), 1u);
  // Day 0 picks the last entry of each list.
  EXPECT_TRUE(run.has("log inter 45b71a20c1d3a1d1")) << run.out;
  EXPECT_TRUE(run.has("log Reward 50b98c7b2aa6a119")) << run.out;
  // Both fetches answer, the one Retry started first, and each sets the day.
  EXPECT_THAT(run.starting("log today"),
              testing::ElementsAre("log today from internet:Current_date ok 9",
                                   "log today from internet:Current_date ok 7"));
  // The first "log today" line is the earliest of the two, so both days came after the ad ids had
  // been picked.
  EXPECT_GT(run.timeOf("log today"), run.timeOf("log inter"));
}

TEST(Scenario, ShotsArePngsOfEachSceneChangeAndEachShotCommand) {
  const std::string folder = temporaryPath("shots");
  // Three scene changes and one shot command make four files. They share one counter, so the file
  // names tell the order in which the pictures were taken.
  const Trace run =
      runScript("start\nwait 3\nshot consent\ntap Gdprok\nwait 1\n", "--shots " + folder);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
    std::ifstream png(entry.path(), std::ios::binary);
    char magic[8] = {};
    png.read(magic, sizeof magic);
    // A PNG file starts with the byte 0x89 followed by the letters PNG, hence the step past the
    // first byte.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG") << entry.path();
  }
  // A directory is listed in no fixed order. The numbers are padded with zeros, so sorting by name
  // gives the order of the shots.
  std::sort(names.begin(), names.end());
  EXPECT_THAT(names, testing::ElementsAre("001-scene-Loading.png", "002-scene-GdprUpdated.png",
                                          "003-consent.png", "004-scene-RobloxGuide0.png"));
  EXPECT_EQ(run.starting("shot ").size(), 4u);
  std::filesystem::remove_all(folder);
}

// The waits place each tap. In the seed 1 traces of the expectations test below, the interstitial
// comes about half a second after the consent tap; here that tap is at 5 seconds, so the taps at
// 5.1 and 6.1 fall before and during the ad, and the one at 12.1 after it.
TEST(Scenario, ATapReachesOnlyWhatAFingerCould) {
  const Trace run = runScript(
      "start\nwait 5\ntap Gdprok\n"
      "wait 0.1\ntap NextButton\n"  // under the ad overlay
      "wait 1\ntap NextButton\n"    // under the interstitial
      "wait 6\ntap NextButton\n"    // the ad has closed
      "wait 1\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // "tap" finds the ignored taps as well, so the four taps of the script give exactly four lines,
  // in their order.
  EXPECT_THAT(run.starting("tap"),
              testing::ElementsAre("tap Gdprok",
                                   "tap-ignored NextButton covered-by AdsManager/AdCanvas/Overlay",
                                   "tap-ignored NextButton under-ad", "tap NextButton"));
  // Once for entering the guide and once for the single NextButton tap that got through, which
  // loads the same scene again for the next tip.
  EXPECT_EQ(run.starting("scene RobloxGuide0").size(), 2u) << run.out;
}

TEST(Scenario, TheTraceIsTheSameOnEveryRunAndNamesItsFolders) {
  const Trace first = scenario("mod-install", "--seed 7");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(scenario("mod-install", "--seed 7").out, first.out);
  EXPECT_TRUE(first.has("plugin InstallMod \"<data>/files/SkyIsland.zip\"")) << first.out;
  EXPECT_TRUE(first.has("http GET <content>/assets/SkyIsland.zip")) << first.out;
  // A data folder of its own is named the same.
  const std::string data = temporaryPath("data");
  // This folder has a random name, so the trace can equal the first one only if that name never
  // shows in it.
  const Trace kept = scenario("mod-install", "--seed 7 --data " + data);
  EXPECT_EQ(kept.out, first.out);
  std::filesystem::remove_all(data);
}

// The two runs draw separate seeds, so details such as the colour may differ between them. The
// loop therefore compares only what does not depend on the seed: the number of lines, and each
// line's time and kind.
TEST(Scenario, TheJsonTraceHoldsTheTextTracesLinesAsNamedFields) {
  const std::string script = "ads rewarded fail 1\nstart\nwait 3\ntap Gdprok\nwait 1\n";
  const Trace text = runScript(script);
  const Trace json = runScript(script, "--json");
  ASSERT_EQ(json.exitCode, 0) << json.err;
  ASSERT_EQ(json.lines.size(), text.lines.size());
  for (std::size_t i = 0; i < json.lines.size(); ++i) {
    const auto line = nlohmann::json::parse(json.lines[i]);
    const std::string& t = text.lines[i];
    EXPECT_DOUBLE_EQ(std::stod(t.substr(0, t.find(' '))), line["t"].get<double>());
    // For "0.000 scene Loading" this takes the 5 characters after the space, as many as "scene"
    // has in the JSON line, and compares them with that kind.
    EXPECT_EQ(t.substr(t.find(' ') + 1, line["kind"].get<std::string>().size()), line["kind"]);
  }
  // Gives the first line of a kind, parsed. A kind that never came gives a null value, whose
  // fields are null as well and equal no string, so the checks below fail without a separate test.
  // Apart from the time, the fields checked are strings, numbers such as "200" included.
  const auto find = [&](const std::string& kind) {
    for (const auto& l : json.lines) {
      const auto line = nlohmann::json::parse(l);
      if (line["kind"] == kind) return line;
    }
    return nlohmann::json();
  };
  EXPECT_EQ(find("scene")["name"], "Loading");
  EXPECT_EQ(find("http")["status"], "200");
  EXPECT_EQ(find("pref")["key"], "color");
  EXPECT_EQ(find("push")["call"], "beginInit");
  EXPECT_EQ(find("ad-load-failed")["code"], "204");
  EXPECT_EQ(find("tap")["target"], "Gdprok");

  // The filter goes by the exact kind and spares no line: even the seed line that opens a full
  // trace is left out.
  const Trace only = runScript(script, "--only scene,tap");
  EXPECT_THAT(only.lines, testing::ElementsAre(testing::EndsWith(" scene Loading"),
                                               testing::EndsWith(" scene GdprUpdated"),
                                               testing::EndsWith(" tap Gdprok"),
                                               testing::EndsWith(" scene RobloxGuide0")));
  const Trace wrong = runScript(script, "--only scene,tapp");
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_THAT(wrong.err, testing::HasSubstr("\"tapp\"; did you mean \"tap\"?"));
}

TEST(Scenario, ExpectationsHoldOrStopTheRunWithTheLinesTheyLookedAt) {
  struct Case {
    std::string script;
    int exitCode;
    std::string message;
  };
  const std::string consent = "start\nwait 3\ntap Gdprok\nwait 1\n";
  const Case cases[] = {
      {consent + "expect scene \"RobloxGuide0\"\nexpect-not tap-ignored\n", 0, ""},
      // Expectations that follow each other look at the same lines.
      {consent + "expect pref GDPRKEYBEN=1\nexpect ad-show interstitial\n", 0, ""},
      {consent + "expect scene NoInternet\n", 1,
       ":5: expected scene \"NoInternet\" since the start; the scene lines since then:\n"
       "  0.000 scene Loading\n  2.117 scene GdprUpdated\n  3.017 scene RobloxGuide0\n"},
      // Each check looks at what came after the one before.
      {"start\nwait 3\nexpect scene Loading\ntap Gdprok\nwait 1\nexpect scene GdprUpdated\n", 1,
       ":6: expected scene \"GdprUpdated\" since line 3; the scene lines since then:\n"
       "  3.017 scene RobloxGuide0\n"},
      {consent + "expect scene Loading\nwait 0\nexpect ad-load\n", 1,
       ":7: expected ad-load since line 5; the trace has no line since then\n"},
      {consent + "expect-not ad-show\n", 1,
       ":5: expected no ad-show since the start, but the trace has:\n"
       "  3.517 ad-show interstitial"},
      {"start\nwait 1\nexpect quit\n", 1,
       ":3: expected quit since the start; no quit line at all, the trace since then:\n"
       "  0.000 seed 1\n  0.000 scene Loading\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // The messages quote exact times and the seed line, so the seed has to be fixed. For the cases
    // that pass, the message is empty and found in any text, which leaves the exit code as their
    // check.
    const Trace run = runScript(c.script, "--seed 1");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_THAT(run.err, testing::HasSubstr(c.message));
  }
}

TEST(Scenario, InspectShowsAnyFieldOfAComponent) {
  const Trace run = runScript(
      "start\nwait 3\ntap Gdprok\nwait 1\n"
      "inspect AllAds.Ads_initialization_done\n"
      "inspect RobloxGuideContoller.GuideImages\n"
      "inspect RobloxGuideContoller.Final_scene_name\n"
      "inspect RobloxGuideContoller.tip\n"
      "inspect RobloxGuideContoller.tips\n");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_THAT(
      run.starting("ui"),
      testing::ElementsAre(
          "ui AllAds.Ads_initialization_done value=false",
          "ui RobloxGuideContoller.GuideImages "
          "value=[\"tip1\",\"tip2\",\"tip3\",\"tip4\",\"tip5\"]",
          "ui RobloxGuideContoller.Final_scene_name value=\"RobloxFinal\"",
          testing::StartsWith("ui RobloxGuideContoller.tip text=\"Skyline Tycoon 2Tip 1\"")));
  EXPECT_THAT(run.err,
              testing::HasSubstr(":9: inspect: RobloxGuideContoller has no field \"tips\"; "
                                 "did you mean \"Tips\"?"));
}

TEST(Scenario, BrokenContentStopsRunPreviewAndCheckBeforeAnythingRuns) {
  const std::string content = temporaryPath("content");
  // A full copy, so that breaking its manifest leaves the content folder used by the other tests
  // as it was.
  std::filesystem::copy(source("content"), content, std::filesystem::copy_options::recursive);
  std::ofstream(content + "/scenes/manifest.json", std::ios::trunc) << R"({"first": "Lodaing"})";
  const std::string problem =
      "manifest.json: first: no scene \"Lodaing\"; did you mean \"Loading\"?";
  // A preview without a display ends with code 1 too, so it is the message that shows that the
  // content was what stopped it.
  for (const std::string command : {"run", "preview --seconds 1"}) {
    SCOPED_TRACE(command);
    const Trace run = companion(command + " --content " + content);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, testing::HasSubstr(problem));
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
  const Trace check = companion("check --content " + content);
  EXPECT_EQ(check.exitCode, 1);
  // The check's findings are its result and go to standard output; run and preview report the same
  // problem on standard error and print no trace.
  EXPECT_THAT(check.out, testing::HasSubstr(problem));
  EXPECT_EQ(companion("check").exitCode, 0);
  std::filesystem::remove_all(content);
}

// A manifest that is a pipe was read for ever by check and run; it is refused unread. Each
// command runs under a time limit, so that a hang fails the test (timeout's exit code, 124)
// rather than hanging it.
TEST(Scenario, AManifestThatIsAPipeStopsCheckAndRunInsteadOfHangingThem) {
  const std::string content = temporaryPath("content");
  std::filesystem::copy(source("content"), content, std::filesystem::copy_options::recursive);
  std::filesystem::remove(content + "/scenes/manifest.json");
  // Opening a pipe for reading normally waits until someone opens it for writing, and nobody does
  // so here. The commands can therefore end in time only if they look at the file's type first.
  ASSERT_EQ(::mkfifo((content + "/scenes/manifest.json").c_str(), 0600), 0);
  const std::string problem = content + "/scenes/manifest.json is not a regular file";
  const Trace check = companion("check --content " + content, "timeout 60 ");
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_THAT(check.out, testing::HasSubstr(problem));
  const Trace run = companion("run --content " + content, "timeout 60 ");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, testing::HasSubstr(problem));
  std::filesystem::remove_all(content);
}

// The mod-install scenario up to its install tap and a second after it, without its
// expectations of a copy.
std::string modInstallUpToTheTap() {
  std::ifstream in(source("scenarios/mod-install.txt"));
  std::string script;
  for (std::string line; std::getline(in, line);) {
    script += line + "\n";
    // The tap's line has already been added, so the script ends with the tap itself. The search
    // from position 0 asks whether the line starts with this text.
    if (line.rfind("tap InstallWorld", 0) == 0) break;
  }
  return script + "wait 1\n";
}

// A packed mod the app cannot hold fails its install, and the run goes on to its end: one over
// the packed-asset limit (a sparse tebibyte) is refused by its size, and one under it that the
// memory cannot hold (under an address-space limit set in the child's shell) fails as it is
// read. Either ended the process with an allocation failure on the reading thread.
TEST(Scenario, APackedModTheAppCannotHoldFailsItsInstallAndTheRunGoesOn) {
  const std::string content = temporaryPath("content");
  std::filesystem::copy(source("content"), content, std::filesystem::copy_options::recursive);
  const std::string mod = content + "/assets/SkyIsland.zip";
  // The scenario's later lines expect a copy that cannot happen here and would stop the run with
  // code 1.
  const std::string script = modInstallUpToTheTap();
  const std::string read = "http GET <content>/assets/SkyIsland.zip -> data-processing-error";
  const std::string failed =
      "log Installer: ModInstaller: cannot read <content>/assets/SkyIsland.zip: "
      "data-processing-error: ";

  // The file has a size but no stored data, so it takes hardly any disk space, though its size is
  // far over the limit of 268435456 bytes.
  ASSERT_EQ(std::system(("truncate -s 1T " + mod).c_str()), 0);
  const Trace huge = runScript(script, "--content " + content);
  EXPECT_EQ(huge.exitCode, 0) << huge.err;
  EXPECT_TRUE(huge.has(read)) << huge.out;
  EXPECT_TRUE(huge.has(failed + "the answer is larger than its limit of 268435456 bytes"))
      << huge.out;
  EXPECT_FALSE(huge.has("file SkyIsland.zip")) << huge.out;
  // The check foresees it, as a warning: the content can run.
  const Trace check = companion("check --content " + content);
  // A warning leaves the exit code at 0, whereas an error in the content, as with the broken
  // manifest above, makes it 1.
  EXPECT_EQ(check.exitCode, 0) << check.out;
  EXPECT_THAT(check.out, testing::HasSubstr("warning: assets/SkyIsland.zip: larger than its "
                                            "limit of 268435456 bytes (1099511627776 bytes)"));

  // (A sanitizer reserves vast address space of its own: there the limit is left out.)
#if !COMPANION_UNDER_SANITIZER
  ASSERT_EQ(std::system(("truncate -s 30M " + mod).c_str()), 0);
  // The limit counts in KiB: 40000 is about 39 MiB for the whole process. The 30 MiB file is well
  // under the limit on packed assets, so it passes the size check, but no room is left for it
  // beside the program itself. With exec the companion takes the place of the shell that set the
  // limit.
  const Trace tight = runScript(script, "--content " + content, "ulimit -v 40000; exec ");
  EXPECT_EQ(tight.exitCode, 0) << tight.err;
  EXPECT_TRUE(tight.has(read)) << tight.out;
  EXPECT_TRUE(tight.has(failed + "no memory to hold the answer")) << tight.out;
#endif
  std::filesystem::remove_all(content);
}

TEST(Scenario, ScenesAndObjectsShowTheContentAsItsFilesGiveIt) {
  const Trace scenes = companion("scenes");
  EXPECT_THAT(scenes.lines, testing::Contains("Loading (first)"));
  EXPECT_THAT(scenes.lines, testing::Contains("RobloxFinal"));
  const Trace objects = companion("objects RobloxFinal");
  ASSERT_EQ(objects.exitCode, 0) << objects.err;
  // The text is matched with its line breaks and indentation, so it checks the layout as well: an
  // object's path, its components below it, and the binding of the button below those.
  EXPECT_THAT(objects.out, testing::HasSubstr("\n    Canvas/SafePanel/Play\n      button\n"
                                              "        onClick -> Final RobloxFinal.Play\n"));
  EXPECT_THAT(objects.out, testing::HasSubstr("ConsentWindow=\"Canvas/ConsentWindow\""));
  EXPECT_EQ(companion("objects Nowhere").exitCode, 1);
}

// Picks up each .txt file in the folder, so a new scenario is covered without a change here. No
// seed is given: a scenario's expectations have to hold for any seed, and the first that does not
// hold turns the exit code into 1.
TEST(Scenario, EveryScenarioHoldsItsExpectations) {
  for (const auto& entry : std::filesystem::directory_iterator(source("scenarios"))) {
    if (entry.path().extension() != ".txt") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const Trace run = companion("run " + entry.path().string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
  }
}

TEST(Scenario, PreviewWithoutADisplayFailsClearly) {
  const Trace run =
      companion("preview --seconds 1", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, testing::HasSubstr("no display"));
}

TEST(Scenario, ScriptErrorsStopWithExitCodeTwoAndTheLine) {
  // The first two lines are valid and would leave a trace if the script were run line by line; the
  // empty output shows that it is checked whole beforehand.
  const Trace run = runScript("start\nwait 1\nfly\n");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_THAT(run.err, testing::HasSubstr(":3: unknown command \"fly\""));
  EXPECT_TRUE(run.out.empty());  // checked before anything runs
}

TEST(Scenario, AnswersCutShortAreFailuresOfTheTimeServiceAndTheProbe) {
  const Trace run =
      runScript("time-service cut-short\nprobe cut-short\nstart\nwait 14\ntap Gdprok\nwait 1\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.has("http GET http://time.companion.example/ -> data-processing-error"))
      << run.out;
  // The spelling is that of the app's own log line and has to stay the same in both places.
  EXPECT_TRUE(run.has("log today Error newtork :Current_date")) << run.out;
  EXPECT_TRUE(run.has("scene NoInternet")) << run.out;
}

TEST(Scenario, BadCommandLinesAreUsageErrors) {
  const std::string file = temporaryPath("file");
  std::ofstream(file) << "not a folder";
  // A script is read whole before it runs: anything but a regular file of sane size would be
  // read until memory runs out, or for ever.
  const std::string pipe = temporaryPath("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string huge = temporaryPath("huge");
  std::ofstream(huge) << "start\n";
  // One byte more than 16 MiB (16777216), the smallest size that is over that mark.
  std::filesystem::resize_file(huge, (std::size_t{16} << 20) + 1);  // sparse
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {"fly", "unknown subcommand \"fly\""},
      {"", "A subcommand is required"},
      {"run --data " + file, "is a file, not a folder"},
      {"run /no/such/script.txt", "/no/such/script.txt"},
      {"run /dev/zero", "/dev/zero is not a regular file"},
      {"run " + pipe, pipe + " is not a regular file"},
      {"run " + huge, "is larger than a script may be"},
      {"preview /dev/zero", "/dev/zero is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Trace run = companion(c.args);
    // Each of these is refused as a wrong command line, with code 2, even where the fault lies in
    // the file that the line names.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, testing::HasSubstr(c.message));
  }
  EXPECT_EQ(companion("--help").exitCode, 0);
  for (const auto& path : {file, pipe, huge})
    std::filesystem::remove(path);
}

// Under a file-size limit (ulimit -f) a write that goes past it fails like any other instead of
// ending the process: the run goes on to its end, its trace whole, and the stored preferences
// stay as they were. (The failed saves' log lines come from the save thread at a later frame, so
// their place in the trace is not fixed; the preferences' own tests check them.)
TEST(Scenario, AWritePastTheFileSizeLimitFailsAndKeepsTheOldCopy) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer writes a file of its own before main, past any small limit";
#endif
  const std::string data = temporaryPath("data");
  std::filesystem::create_directories(data);
  // Content that no run writes by itself, so finding it again at the end proves that the file was
  // not replaced.
  const std::string old = "{\"kept\": 7}\n";
  std::ofstream(data + "/prefs.json") << old;
  const std::string script = temporaryPath("script");
  std::ofstream(script) << "start\nwait 3\ntap Gdprok\nwait 1\n";
  // A limit of 0 lets no file grow at all, so even the first byte of a save fails. The limit
  // belongs to the child's shell and, through exec, to the companion; the files that the test
  // writes itself are not held to it.
  const Trace run = companion("run " + script + " --data " + data, "ulimit -f 0; exec ");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.has("pref color=")) << run.out;
  EXPECT_TRUE(run.has("pref GDPRKEYBEN=1")) << run.out;
  EXPECT_TRUE(run.has("ad-show interstitial")) << run.out;
  std::ifstream in(data + "/prefs.json");
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), old);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(data))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  // The run itself made the folder "files". Nothing else may be there, so a failed save must not
  // leave a partly written file beside the old one.
  EXPECT_THAT(names, testing::ElementsAre("files", "prefs.json"));
  std::filesystem::remove_all(data);
  std::filesystem::remove(script);
}

TEST(Scenario, TapsThatMeanNoSingleControlStopTheRunAtTheirLineAndSayWhatIsShown) {
  // Through the tips to the final screen, with its rate-us dialog open.
  const std::string toRating =
      "start\nwait 5\ntap Gdprok\nwait 7\ntap NextButton\nwait 1\ntap NextButton\nwait 1\n"
      "tap NextButton\nwait 7\ntap NextButton\nwait 1\ntap NextButton\nwait 1\n"
      "tap RateYes\nwait 0.1\n";
  struct Case {
    std::string lastLine;
    std::string message;
  };
  // A tap has to mean exactly one shown control. A binding shared by several controls needs its
  // argument, an argument that none of them has matches nothing, and a name close to a real one
  // brings a suggestion and the list of the controls on screen.
  const Case cases[] = {
      {"tap ClickToRate",
       ":17: tap: 5 controls are bound to ClickToRate with different arguments; give the "
       "argument"},
      {"tap ClickToRate 9",
       ":17: tap: no control matches \"ClickToRate\" with the argument "
       "\"9\""},
      {"tap Nowhere", ":17: tap: no control matches \"Nowhere\""},
      {"tap ShareMee",
       ":17: tap: no control matches \"ShareMee\"; did you mean \"ShareMe\"?\n"
       "the scene on screen is RobloxFinal, with these shown controls:\n"
       "  Canvas/SafePanel/Play -> RobloxFinal.Play\n"},
      {"tap Star5", ""},  // an object's own name, on the one shown control that has it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lastLine);
    const Trace run = runScript(toRating + c.lastLine + "\n");
    // An empty message marks the case that works, so it also decides which exit code to expect.
    EXPECT_EQ(run.exitCode, c.message.empty() ? 0 : 2) << run.err;
    EXPECT_THAT(run.err, testing::HasSubstr(c.message));
  }
}

}  // namespace
