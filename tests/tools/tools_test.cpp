// The maker's tools beside the app: a name they do not know is an error that lists the ones they
// do, never a run of nothing that looks like a run that passed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/command_run.h"

namespace {

struct Case {
  std::string args;
  int exitCode;
  std::string out;
  std::string err;
};

void expectRun(const std::string& command, const Case& c) {
  SCOPED_TRACE(c.args);
  const auto run = testsupport::runCommand(command + " " + c.args);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_THAT(run.out, testing::HasSubstr(c.out));
  EXPECT_THAT(run.err, testing::HasSubstr(c.err));
}

TEST(FuzzScript, ChoosesTheNamedTargetsAndRefusesAnUnknownName) {
  const std::string targets = "bash " + std::string(std::getenv("COMPANION_SOURCE_DIR")) +
                              "/scripts/fuzz_targets.sh " + COMPANION_FUZZERS_LIST;
  const std::string all = "color time_answer script preferences scene settings app";
  const Case cases[] = {
      {"", 0, "color ", ""},
      {"script", 0, "script ", ""},
      {"nosuch", 2, "", "fuzz.sh: no fuzz target is called \"nosuch\"\n"},
      {"nosuch", 2, "", "fuzz.sh: the targets are: " + all + "\n"},
      {"script nosuch", 2, "", "no fuzz target is called \"nosuch\""},
  };
  for (const auto& c : cases)
    expectRun(targets, c);
  const auto chosen = testsupport::runCommand(targets + " scene script");
  EXPECT_THAT(chosen.out, testing::MatchesRegex("script [^\n]*\nscene [^\n]*\n"));
  const auto none = testsupport::runCommand(targets + " nosuch");
  EXPECT_EQ(none.out, "");
}

#ifdef COMPANION_SPEED_TABLE
TEST(SpeedTable, AGroupNamedWithNoWordOfItIsAnErrorListingTheGroups) {
  const std::string table = std::string(COMPANION_SPEED_TABLE) +
                            " --content content --companion companion --scratch /nowhere";
  const Case cases[] = {
      {"--only bogus", 2, "",
       "speed_table: --only bogus: no group of measures is named with \"bogus\"; the groups: "
       "\"the steady frame\" \"a mod install\""},
      {"--only", 2, "", "usage: speed_table"},
      {"--bogus", 2, "", "usage: speed_table"},
  };
  for (const auto& c : cases)
    expectRun(table, c);
}
#endif

// What scripts/test.sh shows of ctest's output (a sample of every way a test ends): the
// failures with what they printed, the progress and a summary, never a line per test that
// passed; the log keeps every line.
TEST(TestScript, ShowsTheFailuresWithTheirOutputAndKeepsEverythingInTheLog) {
  const std::string source = std::getenv("COMPANION_SOURCE_DIR");
  const std::string sample = source + "/tests/tools/ctest-output.txt";
  const std::string log = testing::TempDir() + "companion-test.log";
  const auto shown = [&](bool tty) {
    return testsupport::runCommand("awk -v logfile=" + log + " -v tty=" + (tty ? "1" : "0") +
                                   " -v width=60 -v shown=5 -f " + source +
                                   "/scripts/test-progress.awk " + sample);
  };
  const auto run = shown(false);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string parts[] = {
      "FAILED Fails.WithOutput (Failed)\n    line one of the failure\n    Expected: 3\n",
      "FAILED Crashes.Badly (Exception: SegFault)\n",
      "FAILED Missing.Binary (Not Run)\n    Could not find executable /nonexistent/binary\n",
      "    ... 26 more lines in " + log + "\n",
      "FAILED Hangs.Forever (Timeout)\n",
      "tests: 2 passed, 4 failed, 1 skipped of 7 in 1.03 sec; all they printed: " + log + "\n",
      "  skipped: 4 - Skips.Politely (Skipped)\n",
      "  FAILED: 2 - Fails.WithOutput (Failed)\n  FAILED: 3 - Crashes.Badly (SEGFAULT)\n"
      "  FAILED: 5 - Hangs.Forever (Timeout)\n  FAILED: 6 - Missing.Binary (Not Run)\n",
  };
  for (const auto& part : parts)
    EXPECT_THAT(run.out, testing::HasSubstr(part));
  EXPECT_THAT(run.out, testing::Not(testing::HasSubstr("Passes.")));
  EXPECT_THAT(run.out, testing::Not(testing::HasSubstr("....")));
  const auto logged = testsupport::runCommand("cmp " + log + " " + sample);
  EXPECT_EQ(logged.exitCode, 0) << logged.out;

  // On a terminal the progress is one line rewritten in place, as wide as the terminal.
  const auto terminal = shown(true);
  std::string segment;
  for (const char c : terminal.out + "\n") {
    if (c != '\r' && c != '\n') {
      segment += c;
      continue;
    }
    if (segment.starts_with("\x1b[K[")) {
      EXPECT_LE(segment.size(), 3u + 60u) << segment;
    }
    segment.clear();
  }
  EXPECT_THAT(terminal.out, testing::HasSubstr("\r\x1b[K[6/7] 3 failed  Passes.AVeryLong"));
  std::remove(log.c_str());
}

}  // namespace
