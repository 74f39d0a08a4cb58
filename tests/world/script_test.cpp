/*
 * Checks how script text becomes commands and how mistakes in it are worded. Each test hands
 * cli::parseScript a whole script as one string. What comes back is either the commands, with
 * their line numbers, verbs and arguments, or a list of messages for the lines that could not be
 * read. The tests look at the result as a condition first and read the commands or the messages
 * only after that. The last test also sends a command through cli::scriptLine and parses what it
 * wrote, so reader and writer have to agree on quoting.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "world/script.h"

namespace {

TEST(Script, ReadsCommandsQuotesAndComments) {
  const auto script = cli::parseScript(
      "# a comment line\n"
      "\n"
      "time-service \"2026-06-15 # not a comment \\\"q\\\"\"  # a comment\n"
      "tap InstallWorld SkyIsland.zip\n"
      "ads rewarded fail 2.5\r\n");
  // The message is read only when the check fails, so error() is not touched on a script that
  // parsed.
  ASSERT_TRUE(script) << script.error()[0];
  const auto& commands = script->commands;
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].line, 3);
  EXPECT_EQ(commands[0].verb, cli::Verb::TimeService);
  // The # between the quotes is text, while the one after the closing quote starts a comment. The
  // escaped quotes arrive without their backslashes.
  EXPECT_THAT(commands[0].args, testing::ElementsAre("2026-06-15 # not a comment \"q\""));
  EXPECT_EQ(commands[1].verb, cli::Verb::Tap);
  EXPECT_THAT(commands[1].args, testing::ElementsAre("InstallWorld", "SkyIsland.zip"));
  EXPECT_EQ(commands[2].line, 5);
  EXPECT_EQ(commands[2].verb, cli::Verb::Ads);
  // The last line ends in \r\n, so an exact "2.5" also shows that the carriage return does not
  // stick to the last argument. Numbers stay text in the arguments.
  EXPECT_THAT(commands[2].args, testing::ElementsAre("rewarded", "fail", "2.5"));
}

TEST(Script, EveryBadLineIsReportedWithItsNumber) {
  struct Case {
    const char* line;
    const char* message;
  };
  // These usage texts are compared whole, so a change to the parser's wording, even to a limit in
  // it, has to be made here as well.
  const char* kAdsUsage =
      "usage: ads interstitial|rewarded fill|fail SECONDS, ads interstitial|rewarded display "
      "ok|fail, or ads init SECONDS (0 to 1000000)";
  const char* kTimeUsage =
      "usage: time-service \"TEXT\"|fail|cut-short|status N [after SECONDS] (N an HTTP status, "
      "100 to 599)";
  const char* kProbeUsage =
      "usage: probe ok|fail|cut-short|status N [after SECONDS] (N an HTTP status, 100 to 599)";
  const char* kViewerUsage = "usage: viewer watch [twice]|close-early";
  const char* kScreenUsage =
      "usage: screen W H SAFE_X SAFE_Y SAFE_W SAFE_H (W and H whole pixels; the safe area inside "
      "the screen)";
  // The cases sit at the edges of what is allowed. Days 0 and 32 lie just outside 1 to 31, and
  // statuses 99 and 600 just outside 100 to 599. A safe area of height 2300 starting at 100 ends
  // at 2400, below a screen 2340 high. A keyword in quotes is plain text, so "after" or "init"
  // written that way does not count as the keyword.
  const Case cases[] = {
      {"fly away", "unknown command \"fly\""},
      {"wait", "usage: wait SECONDS (0 to 1000000)"},
      {"wait soon", "usage: wait SECONDS (0 to 1000000)"},
      {"wait -1", "usage: wait SECONDS (0 to 1000000)"},
      {"wait 1e300", "usage: wait SECONDS (0 to 1000000)"},
      {"device-day 0", "usage: device-day N (1 to 31)"},
      {"device-day 32", "usage: device-day N (1 to 31)"},
      {"network maybe", "usage: network online|offline"},
      {"time-service now", kTimeUsage},
      {"time-service status", kTimeUsage},
      {"time-service status 99", kTimeUsage},
      {"time-service status 200 later", kTimeUsage},
      {"time-service fail later 3", kTimeUsage},
      {"time-service \"x\" after", kTimeUsage},
      {"time-service \"x\" after -1", kTimeUsage},
      {"time-service \"x\" \"after\" 1", kTimeUsage},
      {"probe status x", kProbeUsage},
      // Only HTTP's own statuses: a failed connection and a cut-short body have their words.
      {"probe status -1", kProbeUsage},
      {"probe status 0", kProbeUsage},
      {"probe status 99", kProbeUsage},
      {"probe status 600", kProbeUsage},
      {"probe ok after soon", kProbeUsage},
      {"probe status 200 after", kProbeUsage},
      {"ads banner fill 1", kAdsUsage},
      {"ads init", kAdsUsage},
      {"ads init -1", kAdsUsage},
      {"ads init soon", kAdsUsage},
      {"ads \"init\" 1", kAdsUsage},
      {"ads rewarded fill", kAdsUsage},
      {"ads rewarded fill 1x", kAdsUsage},
      {"ads rewarded display", kAdsUsage},
      {"ads rewarded display maybe", kAdsUsage},
      {"ads init display ok", kAdsUsage},
      {"viewer sleep", kViewerUsage},
      {"viewer watch thrice", kViewerUsage},
      {"viewer close-early twice", kViewerUsage},
      {"screen 1080 2340", kScreenUsage},
      {"screen 0 0 0 0 0 0", kScreenUsage},
      {"screen 1080.5 2340 0 0 1080 2340", kScreenUsage},
      {"screen 1080 2340 0 0 1081 2340", kScreenUsage},
      {"screen 1080 2340 0 100 1080 2300", kScreenUsage},
      {"screen 1080 2340 40.5 0 1040 2340", kScreenUsage},
      {"start now", "start takes no arguments"},
      {"tap", "usage: tap TARGET [ARG]"},
      {"touch 10", "usage: touch X Y (pixels from the top-left corner)"},
      {"touch -1 10", "usage: touch X Y (pixels from the top-left corner)"},
      {"touch here there", "usage: touch X Y (pixels from the top-left corner)"},
      {"focus maybe", "usage: focus lost|gained"},
      {"return now", "usage: return [after SECONDS]"},
      {"return after", "usage: return [after SECONDS]"},
      {"return after -1", "usage: return [after SECONDS]"},
      {"time-service \"open", "a text in quotes is not closed"},
      {"\"start\"", "a command starts with a word"},
      {"strat", "unknown command \"strat\"; did you mean \"start\"?"},
      {"expect", "usage: expect KIND [\"TEXT\"]"},
      {"expect \"scene\"", "usage: expect KIND [\"TEXT\"]"},
      {"expect scene a b", "usage: expect KIND [\"TEXT\"]"},
      {"expect-not scnee", "no trace line is of the kind \"scnee\"; did you mean \"scene\"?"},
      {"expect add-load", "no trace line is of the kind \"add-load\"; did you mean \"ad-load\"?"},
  };
  for (const auto& c : cases) {
    const auto script = cli::parseScript(std::string("start\n") + c.line + "\n", "road.txt");
    ASSERT_FALSE(script) << c.line;
    EXPECT_THAT(script.error(), testing::ElementsAre(std::string("road.txt:2: ") + c.message))
        << c.line;
  }
}

// The optional words stay in the arguments as written, "after" included. In the third case the
// quoted "after" is the text itself, so no seconds need to follow it. Statuses 100 and 599 are the
// two ends of the range and are both accepted.
TEST(Script, SettingsTakeTheirOptionalParts) {
  const struct {
    const char* line;
    std::vector<std::string> args;
  } cases[] = {
      {"time-service \"2026-06-07\" after 12", {"2026-06-07", "after", "12"}},
      {"time-service fail after 0.5", {"fail", "after", "0.5"}},
      {"time-service \"after\"", {"after"}},
      {"probe status 100", {"status", "100"}},
      {"time-service status 503 after 2", {"status", "503", "after", "2"}},
      {"probe status 599 after 2", {"status", "599", "after", "2"}},
      {"probe cut-short after 1", {"cut-short", "after", "1"}},
      {"ads interstitial display fail", {"interstitial", "display", "fail"}},
      {"ads rewarded display ok", {"rewarded", "display", "ok"}},
      {"viewer watch twice", {"watch", "twice"}},
  };
  for (const auto& c : cases) {
    // No line break ends the text here, so a last line without one must still give its command.
    const auto script = cli::parseScript(c.line);
    ASSERT_TRUE(script) << c.line << ": " << script.error()[0];
    ASSERT_EQ(script->commands.size(), 1u);
    EXPECT_EQ(script->commands[0].args, c.args) << c.line;
  }
}

TEST(Script, AByteOrderMarkBeforeTheFirstLineIsNoPartOfIt) {
  // A \x escape in C++ runs on for as long as hex digits follow. It ends here because s is not
  // one; a word beginning with a letter from a to f would be swallowed into the last byte.
  const auto script = cli::parseScript("\xEF\xBB\xBFstart\nwait 1\n", "road.txt");
  ASSERT_TRUE(script) << script.error()[0];
  ASSERT_EQ(script->commands.size(), 2u);
  EXPECT_EQ(script->commands[0].verb, cli::Verb::Start);
  // Anywhere else it is text like any other.
  const auto later = cli::parseScript("start\n\xEF\xBB\xBFwait 1\n", "road.txt");
  ASSERT_FALSE(later);
  // Only the beginning is compared, which leaves open how the message shows the mark itself.
  EXPECT_THAT(later.error()[0], testing::StartsWith("road.txt:2: unknown command"));
}

TEST(Script, EveryBadLineIsReportedNotOnlyTheFirst) {
  const auto script = cli::parseScript("start\nfly\nwait 1\nwait\n", "road.txt");
  ASSERT_FALSE(script);
  EXPECT_THAT(script.error(),
              testing::ElementsAre("road.txt:2: unknown command \"fly\"",
                                   "road.txt:4: usage: wait SECONDS (0 to 1000000)"));
}

TEST(Script, ACommandWrittenAsALineReadsBackAsItself) {
  for (const char* line :
       {"tap \"Canvas/Main Button\"", "time-service \"say \\\"hi\\\"\\n#1\"",
        "tap InstallWorld SkyIsland.zip", "expect ui \"shown=yes\"", "wait 0.016666667"}) {
    SCOPED_TRACE(line);
    const auto first = cli::parseScript(line);
    ASSERT_TRUE(first) << first.error()[0];
    // The written line may differ from the first in its quotes, so verbs and arguments are
    // compared, not the text. A space, a quote, a backslash or a # in an argument must be written
    // so that it reads back as the same argument.
    const std::string written = cli::scriptLine(first->commands.at(0));
    const auto second = cli::parseScript(written);
    ASSERT_TRUE(second) << written;
    EXPECT_EQ(second->commands.at(0).args, first->commands.at(0).args) << written;
    EXPECT_EQ(second->commands.at(0).verb, first->commands.at(0).verb);
  }
}

}  // namespace
