// The maker's tools beside the app: a name they do not know is an error that lists the ones they
// do, never a run of nothing that looks like a run that passed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

}  // namespace
