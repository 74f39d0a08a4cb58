// The Java player drives the device library's entry from a JVM, as the phone's activity does;
// every scenario then traces as `companion run` traces it, and the app's debug log takes the
// phone's route, Android's log library, on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/command_run.h"

namespace {

std::vector<std::filesystem::path> scenarios() {
  std::vector<std::filesystem::path> found;
  const std::filesystem::path folder =
      std::filesystem::path(std::getenv("COMPANION_SOURCE_DIR")) / "scenarios";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".txt") found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The lines of `text` that Android's log library wrote, in logcat's form: "companion I
// 12-30 11:35:58  PID  TID the line"; the other lines go to `others`.
std::vector<std::string> logcatLines(const std::string& text, std::vector<std::string>& others) {
  static const std::regex logcat(R"(^companion [IWE] \d\d-\d\d \d\d:\d\d:\d\d +\d+ +\d+ .*$)");
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    (std::regex_match(line, logcat) ? lines : others).push_back(line);
  }
  return lines;
}

// The debug-log lines of a trace ("12.000 log TEXT"), and of logcat's lines, their texts.
std::vector<std::string> traceLog(const std::string& trace) {
  static const std::regex logLine(R"(^[0-9.]+ log (.*)$)");
  std::vector<std::string> texts;
  std::istringstream in(trace);
  std::smatch m;
  for (std::string line; std::getline(in, line);) {
    if (std::regex_match(line, m, logLine)) texts.push_back(m[1]);
  }
  return texts;
}
std::vector<std::string> logcatTexts(const std::vector<std::string>& lines) {
  static const std::regex logcat(R"(^companion [IWE] \S+ \S+ +\d+ +\d+ (.*)$)");
  std::vector<std::string> texts;
  std::smatch m;
  for (const auto& line : lines) {
    if (std::regex_match(line, m, logcat)) texts.push_back(m[1]);
  }
  return texts;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& level,
             const std::string& ending) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.rfind("companion " + level + " ", 0) == 0 && l.size() >= ending.size() &&
           l.compare(l.size() - ending.size(), ending.size(), ending) == 0;
  });
}

TEST(PhonePlayer, EveryScenarioTracesAsTheCommandLineRunDoes) {
  const auto files = scenarios();
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string args = " --seed 7 " + file.string();
    const testsupport::CommandRun run = testsupport::runCommand(COMPANION_BINARY " run" + args);
    const testsupport::CommandRun played = testsupport::runCommand(PHONE_PLAYER + args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.out, run.out);
    // Standard error holds the debug log as Android's log library writes it, line for line as
    // the trace has it, and nothing else: no finding of JNI's checks, no sanitizer's report.
    std::vector<std::string> others;
    const auto logged = logcatLines(played.err, others);
    EXPECT_TRUE(others.empty()) << played.err;
    EXPECT_EQ(logcatTexts(logged), traceLog(run.out));
  }
}

// A line goes to the system log at the level its words say.
TEST(PhonePlayer, TheDebugLogGoesToAndroidsLogLibraryAtItsLevel) {
  const std::string folder = std::string(std::getenv("COMPANION_SOURCE_DIR")) + "/scenarios/";
  const testsupport::CommandRun road =
      testsupport::runCommand(PHONE_PLAYER " --seed 7 " + folder + "typical-road.txt");
  const testsupport::CommandRun missing =
      testsupport::runCommand(PHONE_PLAYER " --seed 7 " + folder + "client-missing.txt");
  std::vector<std::string> others;
  EXPECT_TRUE(hasLine(logcatLines(road.err, others), "I", " use admob N: 3")) << road.err;
  EXPECT_TRUE(hasLine(logcatLines(missing.err, others), "E",
                      " RobloxFinal: launch failed: com.roblox.client is not installed"))
      << missing.err;
}

}  // namespace
