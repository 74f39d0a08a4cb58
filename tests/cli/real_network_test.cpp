// companion run on the real network: the app's time service and connectivity probe answered by a
// loopback server, or refused, through the addresses' overrides; and what a run on the real
// network refuses before anything runs. The run keeps pace with the wall clock, so these waits
// are real time: they are kept short.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "host/loopback_server.h"
#include "support/command_run.h"

namespace {

// A script in a temporary file, removed with it.
struct ScriptFile {
  explicit ScriptFile(const std::string& text)
      : path((std::filesystem::temp_directory_path() /
              ("companion-real-network-" + std::to_string(std::random_device()()) + ".txt"))
                 .string()) {
    std::ofstream(path) << text;
  }
  ~ScriptFile() { std::filesystem::remove(path); }
  std::string path;
};

testsupport::CommandRun companion(const std::string& args, const std::string& environment = "") {
  return testsupport::runCommand(environment + " " + COMPANION_BINARY + " " + args);
}

// Where the time service and the probe go: the loopback server's answers, or a closed port.
enum class Answer { Served, Refused };

struct Road {
  const char* name;
  Answer time;
  Answer probe;
  // Given by option ("--probe URL") when true, else by the environment: an option wins over its
  // variable, which for that road points at the other answer.
  bool byOption;
  const char* script;
};

void PrintTo(const Road& road, std::ostream* out) {
  *out << road.name;
}

class RealNetworkRoad : public testing::TestWithParam<Road> {};

TEST_P(RealNetworkRoad, EndsAsTheAnswersSay) {
  const Road& road = GetParam();
  hosttest::LoopbackServer server;
  const std::string refused = "http://127.0.0.1:" + std::to_string(hosttest::refusedPort()) + "/";
  const auto url = [&](Answer a, const char* path) {
    return a == Answer::Served ? server.url(path) : refused;
  };
  const auto other = [&](Answer a, const char* path) {
    return url(a == Answer::Served ? Answer::Refused : Answer::Served, path);
  };
  std::string options = "--network real --seed 1";
  std::string environment;
  if (road.byOption) {
    options += " --time-service " + url(road.time, "/date") + " --probe " + url(road.probe, "/ok");
    environment = "COMPANION_TIME_SERVICE=" + other(road.time, "/date") +
                  " COMPANION_PROBE=" + other(road.probe, "/ok");
  } else {
    environment = "COMPANION_TIME_SERVICE=" + url(road.time, "/date") +
                  " COMPANION_PROBE=" + url(road.probe, "/ok");
  }
  const ScriptFile script(road.script);
  const auto run = companion("run " + script.path + " " + options, environment);
  EXPECT_EQ(run.exitCode, 0) << run.err << run.out;
  EXPECT_EQ(run.err, "");
}

// The consent screen comes once the ad network has filled, two seconds after the day is known;
// the guide's first tip probes the connection.
INSTANTIATE_TEST_SUITE_P(
    Roads, RealNetworkRoad,
    testing::Values(Road{"BothAnswer", Answer::Served, Answer::Served, true,
                         "start\n"
                         "wait 3\n"
                         "expect log \"today from internet:Current_date ok 7\"\n"
                         "expect scene GdprUpdated\n"
                         "tap Gdprok\n"
                         "wait 1\n"
                         "expect http \"/ok -> success 200\"\n"
                         "expect-not scene NoInternet\n"},
                    Road{"TheProbeIsRefused", Answer::Served, Answer::Refused, false,
                         "start\n"
                         "wait 3\n"
                         "expect scene GdprUpdated\n"
                         "tap Gdprok\n"
                         "wait 1\n"
                         "expect http \"connection-error\"\n"
                         "expect scene NoInternet\n"},
                    Road{"TheTimeServiceIsRefused", Answer::Refused, Answer::Served, true,
                         "start\n"
                         "wait 0.5\n"
                         "expect http \"connection-error\"\n"
                         "expect log \"today Error newtork\"\n"
                         "expect-not log \"today from internet\"\n"}),
    [](const testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

struct Refusal {
  const char* name;
  const char* environment;
  // "SCRIPT" stands for the file of `script`.
  const char* args;
  const char* script;
  // What the error says; "SCRIPT" as in `args`.
  const char* says;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.name;
}

class RealNetworkRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(RealNetworkRefusal, IsAUsageErrorBeforeAnythingRuns) {
  const Refusal& refusal = GetParam();
  const ScriptFile script(refusal.script);
  const auto withScript = [&](std::string text) {
    for (std::size_t at; (at = text.find("SCRIPT")) != std::string::npos;)
      text.replace(at, 6, script.path);
    return text;
  };
  const auto run = companion(withScript(refusal.args), refusal.environment);
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_NE(run.err.find(withScript(refusal.says)), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, RealNetworkRefusal,
    testing::Values(
        Refusal{"AnotherNetwork", "", "run --network wireless", "",
                "--network: \"wireless\" is no network"},
        Refusal{"AnotherNetworkInThePreview", "", "preview --network wireless", "",
                "--network: \"wireless\" is no network"},
        Refusal{"AnOverrideOnTheSimulatedNetwork", "", "run --probe http://127.0.0.1:1/", "",
                "--probe needs --network real"},
        Refusal{"AnOverrideThatIsNoWebAddress", "",
                "run --network real --time-service ftp://127.0.0.1/", "",
                "--time-service: \"ftp://127.0.0.1/\" is not an http:// or https:// URL"},
        Refusal{"AnOverrideOfTheEnvironmentThatIsNoWebAddress", "COMPANION_PROBE=127.0.0.1",
                "run --network real", "", "COMPANION_PROBE (in the environment)"},
        Refusal{"ASettingOfTheSimulatedNetwork", "", "run --network real SCRIPT",
                "start\nnetwork offline\nwait 1\n", "SCRIPT:2: network sets up the simulated"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
