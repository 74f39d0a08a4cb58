// `companion run --java` runs the app with the JNI bridge over the Java stand-ins: every scenario
// gives the trace it gives on the simulated Android.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "support/command_run.h"

namespace {

struct Output {
  int exitCode = -1;
  std::string out;
};

Output companion(const std::string& args) {
  testsupport::CommandRun ran = testsupport::runCommand(std::string(COMPANION_BINARY) + " " + args);
  // Each run has a temporary device of its own.
  return {ran.exitCode,
          std::regex_replace(ran.out, std::regex("/tmp/companion-device-[0-9]+"), "<device>")};
}

class JavaRun : public testing::TestWithParam<const char*> {};

TEST_P(JavaRun, GivesTheSameTraceAsTheSimulatedAndroid) {
  const std::string script =
      std::string(std::getenv("COMPANION_SOURCE_DIR")) + "/scenarios/" + GetParam() + ".txt";
  // One seed for both runs: a fresh run draws its own, and the colour drawn shows in the trace.
  const Output simulated = companion("run --seed 7 " + script);
  const Output java = companion("run --seed 7 --java " + script);
  ASSERT_EQ(simulated.exitCode, 0);
  EXPECT_EQ(java.exitCode, 0);
  EXPECT_EQ(java.out, simulated.out);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, JavaRun,
                         testing::Values("typical-road", "share", "client-missing", "mod-install",
                                         "second-start", "offline-start", "play-without-ad",
                                         "five-stars", "no-internet"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name;
                           for (const char* c = info.param; *c; ++c) {
                             if (*c != '-') name += *c;
                           }
                           return name;
                         });

}  // namespace
