/*
 * Feeds small command scripts to cli::parseScript as text and checks what comes back: a list of
 * commands, each with its line number and arguments, and a list of errors, each with a line number
 * and message. One test covers a script that must parse without errors, the other a table of lines
 * that must each be refused.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/script.h"

namespace {

TEST(Script, ReadsCommandsQuotesAndComments) {
  const auto script = cli::parseScript(
      "# a comment line\n"
      "\n"
      "time-service \"2026-06-15 # not a comment \\\"q\\\"\"  # a comment\n"
      "tap InstallWorld SkyIsland.zip\n"
      "ads rewarded fail 2.5\r\n");
  ASSERT_TRUE(script.errors.empty()) << script.errors[0].message;
  ASSERT_EQ(script.commands.size(), 3u);
  EXPECT_EQ(script.commands[0].line, 3);
  // Inside quotes a # is text and \" becomes a plain quote; the # after the closing quote starts a
  // comment.
  EXPECT_THAT(script.commands[0].args, testing::ElementsAre("2026-06-15 # not a comment \"q\""));
  EXPECT_THAT(script.commands[1].args, testing::ElementsAre("InstallWorld", "SkyIsland.zip"));
  EXPECT_EQ(script.commands[2].line, 5);
  // This script line ends in \r\n, and the \r must not stay attached to "2.5".
  EXPECT_THAT(script.commands[2].args, testing::ElementsAre("rewarded", "fail", "2.5"));
}

TEST(Script, EveryBadLineIsReportedWithItsNumber) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"fly away", "unknown command \"fly\""},
      {"wait", "usage: wait SECONDS (0 to 1000000)"},
      {"wait soon", "usage: wait SECONDS (0 to 1000000)"},
      {"wait -1", "usage: wait SECONDS (0 to 1000000)"},
      {"wait 1e300", "usage: wait SECONDS (0 to 1000000)"},
      {"device-day 0", "usage: device-day N (1 to 31)"},
      {"device-day 32", "usage: device-day N (1 to 31)"},
      {"network maybe", "usage: network online|offline"},
      {"time-service now", "usage: time-service \"TEXT\"|fail|cut-short"},
      {"probe status x", "usage: probe ok|fail|cut-short|status N"},
      {"ads banner fill 1",
       "usage: ads interstitial|rewarded fill|fail SECONDS, or ads init SECONDS (0 to 1000000)"},
      {"viewer sleep", "usage: viewer watch|close-early"},
      {"screen 1080 2340", "usage: screen W H SAFE_X SAFE_Y SAFE_W SAFE_H (W and H whole pixels)"},
      {"screen 0 0 0 0 0 0",
       "usage: screen W H SAFE_X SAFE_Y SAFE_W SAFE_H (W and H whole pixels)"},
      {"screen 1080.5 2340 0 0 1080 2340",
       "usage: screen W H SAFE_X SAFE_Y SAFE_W SAFE_H (W and H whole pixels)"},
      {"start now", "start takes no arguments"},
      {"tap", "usage: tap TARGET [ARG]"},
      {"focus maybe", "usage: focus lost|gained"},
      {"time-service \"open", "a text in quotes is not closed"},
  };
  for (const auto& c : cases) {
    const auto script = cli::parseScript(std::string("start\n") + c.line + "\n");
    ASSERT_EQ(script.errors.size(), 1u) << c.line;
    EXPECT_EQ(script.errors[0].line, 2) << c.line;
    EXPECT_EQ(script.errors[0].message, c.message) << c.line;
  }
}

}  // namespace
