// Writes preferences in a loop until it is killed, for the kill and concurrency tests. Each round
// writes a large "payload" text carrying the round number, then the "counter" integer, and then
// reports the round on stdout: the parent knows the last round that was surely written. A save
// that fails is reported as "failed" and ends the child.
//
//   prefs_writer_child PREFS_FILE [HOLD_ROUND]
//
// With HOLD_ROUND, that round stops between its two writes, reports "holding N" and waits to be
// killed there.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/file_preferences.h"

std::string payload(int round) {
  std::string text = std::to_string(round) + ":";
  text.resize(64 * 1024, static_cast<char>('a' + round % 26));
  return text;
}

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) return 2;
  const int holdRound = argc == 3 ? std::atoi(argv[2]) : -1;
  host::FilePreferences prefs(argv[1]);
  bool troubled = false;
  prefs.setLog([&](std::string_view line) {
    troubled = true;
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  });
  if (troubled) return 3;
  int round = prefs.getInt("counter", 0);
  std::string line = "ready " + std::to_string(round) + "\n";
  if (::write(1, line.data(), line.size()) < 0) return 4;
  for (;;) {
    ++round;
    prefs.setString("payload", payload(round));
    if (round == holdRound) {
      line = "holding " + std::to_string(round) + "\n";
      if (::write(1, line.data(), line.size()) < 0) return 4;
      for (;;)
        ::pause();
    }
    prefs.setInt("counter", round);
    line = troubled ? "failed\n" : std::to_string(round) + "\n";
    if (::write(1, line.data(), line.size()) < 0) return 4;
    if (troubled) return 5;
  }
}
