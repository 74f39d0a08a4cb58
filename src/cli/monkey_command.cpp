/*
 * Plays one seeded run and turns its outcome into an exit code: 0 for a pass, 1 when the content
 * or the run is broken, 2 when the setup fails. While the options are checked, `run` grows into
 * the command line that a replay needs. A data folder with files in it is copied aside before the
 * play can change it. A pass deletes that copy; a break keeps it and prints the replay script.
 */
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "cli/commands.h"
#include "monkey/monkey.h"
#include "world/printable.h"

namespace cli {

namespace {

std::string mebibytes(std::size_t bytes) {
  char buffer[32];
  // 1572864 bytes divided by 1048576 give "1.5 MiB".
  std::snprintf(buffer, sizeof buffer, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
  return buffer;
}

}  // namespace

int monkeyCommand(MonkeyOptions options) {
  if (!usableDataFolder(options.data)) return 2;
  std::string run = "companion run --seed " + std::to_string(options.seed);
  if (!options.content.empty()) {
    options.content = absoluteFolder(options.content);
    run += " --content " + options.content;
  } else {
    options.content = defaultContentFolder();
  }
  // Broken content stops the monkey before it plays, as it stops a run.
  if (!contentHolds(options.content)) return 1;
  // A replay starts from the data folder as the run found it: a copy is kept until the run passed.
  std::string before;
  if (!options.data.empty()) {
    namespace fs = std::filesystem;
    std::error_code ec;
    options.data = absoluteFolder(options.data);
    // With a missing or empty folder `before` stays empty, and `run` gets no --data.
    if (fs::is_directory(options.data, ec) && !fs::is_empty(options.data, ec)) {
      before = options.data + ".monkey-start";
      // A copy left by an earlier broken run goes first: fs::copy without an overwrite option
      // fails on files that exist.
      fs::remove_all(before, ec);
      fs::copy(options.data, before, fs::copy_options::recursive, ec);
      if (ec) {
        std::cerr << "companion: cannot copy the data folder to " << printable(before) << ": "
                  << ec.message() << "\n";
        return 2;
      }
      run += " --data COPY";
    }
  }
  options.progress = ::isatty(STDERR_FILENO) == 1;

  MonkeyHooks hooks;
  // The hook holds a reference to this stream, so it is declared out here to outlive runMonkey.
  std::ofstream trace;
  if (!options.trace.empty()) {
    trace.open(options.trace, std::ios::binary | std::ios::trunc);
    if (!trace) {
      std::cerr << "companion: cannot write the trace to " << printable(options.trace) << "\n";
      return 2;
    }
    hooks.trace = [&trace](std::string_view line) { trace << line << '\n'; };
  }

  const auto started = std::chrono::steady_clock::now();
  const MonkeyOutcome outcome = runMonkey(options, hooks);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  char summary[200];
  std::snprintf(summary, sizeof summary, "%zu events, %.1f hours of app time, %.1f s",
                outcome.road.size(), outcome.appSeconds / 3600.0, seconds);
  if (outcome.passed()) {
    std::cout << "monkey: seed " << options.seed << ", " << summary << "; memory "
              << mebibytes(outcome.firstResident) << " at the first sample, "
              << mebibytes(outcome.lastResident) << " at the end (peak "
              << mebibytes(outcome.peakResident) << "), of which the journal and the log keep "
              << mebibytes(outcome.kept) << "\n";
    if (!before.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(before, ignored);
    }
    return 0;
  }
  // The report goes to standard error, so that standard output holds the script alone and can be
  // sent to a file.
  std::cerr << "monkey: " << printable(outcome.broken, LineBreaks::Keep) << "\n"
            << "monkey: seed " << options.seed << ", broken after " << summary
            << "; the script on stdout replays the road: " << printable(run) << " SCRIPT\n";
  std::cout << replayScript(options, outcome, run, before);
  return 1;
}

}  // namespace cli
