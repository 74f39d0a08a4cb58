#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "host/file_preferences.h"
#include "temp_folder.h"

extern char** environ;

namespace {

struct Child {
  pid_t pid = -1;
  int output = -1;
};

// Starts the writer; with `holdRound` >= 0 it stops between the two writes of that round.
Child spawnWriter(const std::string& prefsPath, int holdRound = -1) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::string program = PREFS_WRITER_CHILD;
  std::string hold = std::to_string(holdRound);
  char* argv[] = {program.data(), const_cast<char*>(prefsPath.c_str()),
                  holdRound >= 0 ? hold.data() : nullptr, nullptr};
  Child child;
  if (posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv, environ) != 0) {
    child.pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  child.output = fds[0];
  return child;
}

// Reads one line from the child; empty at end of output.
std::string readLine(int fd) {
  std::string line;
  char c;
  while (::read(fd, &c, 1) == 1) {
    if (c == '\n') return line;
    line += c;
  }
  return line;
}

std::string readRest(int fd) {
  std::string rest;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
    rest.append(buffer, n);
  return rest;
}

// The last whole round number the child reported.
int lastReported(const std::string& output, int fallback) {
  int last = fallback;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (!lines.eof()) last = std::stoi(line);  // a line without its "\n" is not whole
  }
  return last;
}

// The random seed of the kill test: COMPANION_KILL_SEED replays a run.
unsigned killSeed() {
  if (const char* given = std::getenv("COMPANION_KILL_SEED")) {
    return static_cast<unsigned>(std::stoul(given));
  }
  return std::random_device{}();
}

// A child process writes the preferences in a loop and is killed many times over: mostly at a
// random moment, and every third time between the two writes of a round, where the file must
// hold the round's payload with the previous round's counter. After each kill the file must
// parse whole and hold the last reported round or the one after it, never anything older and
// never a torn or empty file.
TEST(FilePreferencesKill, KilledWriterLeavesOldOrNewValueEveryTime) {
  hosttest::TempFolder folder;
  const std::string path = folder.file("prefs.json");
  const unsigned seed = killSeed();
  std::cout << "kill test seed " << seed << " (COMPANION_KILL_SEED=" << seed << " replays it)\n";
  RecordProperty("seed", std::to_string(seed));
  SCOPED_TRACE("COMPANION_KILL_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicros(0, 15000);
  std::uniform_int_distribution<int> roundsBeforeHold(1, 4);

  int stored = 0;
  int killsDuringWrites = 0;
  int heldBetweenWrites = 0;
  int holds = 0;
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round));
    const bool between = round % 3 == 2;
    const int holdRound = between ? stored + roundsBeforeHold(random) : -1;
    holds += between;
    Child child = spawnWriter(path, holdRound);
    ASSERT_GT(child.pid, 0);
    const std::string ready = readLine(child.output);
    ASSERT_EQ(ready, "ready " + std::to_string(stored));
    int reported = stored;
    if (between) {
      // Every round before the held one is reported whole; then the child waits to be killed.
      for (std::string line = readLine(child.output); line.rfind("holding ", 0) != 0;
           line = readLine(child.output)) {
        ASSERT_FALSE(line.empty()) << "the writer ended before its held round";
        reported = std::stoi(line);
      }
      ASSERT_EQ(reported, holdRound - 1);
      ::kill(child.pid, SIGKILL);
    } else {
      // One round surely written, so that every child makes progress however slow it runs; the
      // kill then lands anywhere in the rounds that follow.
      const std::string first = readLine(child.output);
      ASSERT_EQ(first, std::to_string(stored + 1));
      std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
      ::kill(child.pid, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
    if (!between) reported = lastReported(readRest(child.output), stored + 1);
    ::close(child.output);

    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto json = nlohmann::json::parse(text.str(), nullptr, false);
    ASSERT_TRUE(json.is_object()) << "torn file: " << text.str().substr(0, 80);
    const int counter = json.value("counter", 0);
    EXPECT_TRUE(counter == reported || counter == reported + 1)
        << "counter " << counter << " after round " << reported << " was reported";
    ASSERT_TRUE(json.contains("payload"));
    const int payloadRound = std::stoi(json["payload"].get<std::string>());
    EXPECT_TRUE(payloadRound == counter || payloadRound == counter + 1) << payloadRound;
    if (payloadRound != counter) ++killsDuringWrites;
    if (between) {
      // The first write of the held round is in place, the second never began.
      EXPECT_EQ(counter, holdRound - 1);
      EXPECT_EQ(payloadRound, holdRound);
      if (counter == holdRound - 1 && payloadRound == holdRound) ++heldBetweenWrites;
    }
    stored = counter;
  }
  EXPECT_EQ(heldBetweenWrites, holds);
  EXPECT_GE(killsDuringWrites, heldBetweenWrites);

  // The store reads the file without complaint and no copy was ever moved aside.
  std::vector<std::string> log;
  host::FilePreferences prefs(path);
  prefs.setLog([&](std::string_view line) { log.emplace_back(line); });
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(prefs.getInt("counter", -1), stored);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"prefs.json"});
  RecordProperty("killsBetweenTheTwoWrites", killsDuringWrites);
  std::cout << "kills between the two writes: " << killsDuringWrites << " of 50, "
            << heldBetweenWrites << " of them held there\n";
}

// Another process opens the same store again and again while the child saves: each opening
// sweeps leftover temporary files, and must never take the one the live child is writing.
TEST(FilePreferencesTwoProcesses, OpeningTheStoreLeavesTheOtherProcessesSaveInFlightAlone) {
  hosttest::TempFolder folder;
  const std::string path = folder.file("prefs.json");
  Child child = spawnWriter(path);
  ASSERT_GT(child.pid, 0);
  ASSERT_EQ(readLine(child.output), "ready 0");
  ASSERT_EQ(readLine(child.output), "1");
  for (int opening = 0; opening < 300; ++opening) {
    std::vector<std::string> log;
    host::FilePreferences other(path);
    other.setLog([&](std::string_view line) { log.emplace_back(line); });
    ASSERT_TRUE(log.empty()) << log[0];
    ASSERT_GT(other.getInt("counter", 0), 0);
  }
  ::kill(child.pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
  const std::string rest = readRest(child.output);
  ::close(child.output);
  EXPECT_EQ(rest.find("failed"), std::string::npos) << "a save of the writer failed";
  EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
}

}  // namespace
