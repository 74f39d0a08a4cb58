/*
 * Times a simulated day played by the monkey against the same stretch of app time with nothing
 * happening, then checks whether the monkey's memory grows with the number of events. The two
 * timed commands alternate within each round and their medians are compared. The memory figures
 * come from the text the monkey prints and from the peak reported for the finished process. A
 * monkey run that exits with a nonzero code throws, so no rows come back from a broken run.
 */
#include "monkey_rows.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "process.h"
#include "samples.h"

namespace bench {

namespace {

// The figure in MiB after `before` in the monkey's summary line.
double mebibytesAfter(const std::string& summary, const std::string& before) {
  // Parsing starts right after the marker and stops at the first character that is not part of a
  // number, so 12.5 there gives 13107200 bytes. A missing marker throws, because a zero would pass
  // for a measurement.
  const auto at = summary.find(before);
  if (at == std::string::npos) throw std::runtime_error("no \"" + before + "\" in: " + summary);
  return std::strtod(summary.c_str() + at + before.size(), nullptr) * 1024.0 * 1024.0;
}

}  // namespace

std::vector<Row> monkeyRows(const Options& options) {
  const auto idleScript = options.scratch / "idle-day.txt";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before a command reads it. 86400 s is 24 x 3600, matching the monkey's `--hours 24`; change
  // both together.
  std::ofstream(idleScript) << "start\nwait 86400\n";
  const auto summaryFile = options.scratch / "monkey.txt";
  const std::vector<std::string> monkey{
      options.companion.string(), "monkey", "--seed", "1", "--hours", "24", "--content",
      options.content.string()};
  const std::vector<std::string> idle{options.companion.string(), "run", "--content",
                                      options.content.string(), idleScript.string()};

  std::vector<double> ours, baseline;
  std::string summary;
  for (int round = 0; round < options.rounds(3, 1); ++round) {
    const Finished played = runProgram(monkey, summaryFile);
    summary = readText(summaryFile);
    // The summary is read before this check so that the exception can carry what the monkey
    // printed.
    if (played.exitCode != 0) throw std::runtime_error("the monkey found: " + summary);
    ours.push_back(played.seconds);
    baseline.push_back(runProgram(idle).seconds);
  }
  std::filesystem::remove(idleScript);
  std::filesystem::remove(summaryFile);

  // Peak memory of the whole command (the watcher and the child that plays), over ten times the
  // events: what it keeps per event shows as growth.
  const auto eventsRun = [&](const char* events) {
    // Both runs share the seed and differ only in the event count, so a higher peak comes from the
    // longer play.
    const std::vector<std::string> command{
        options.companion.string(), "monkey", "--seed", "1", "--events", events, "--content",
        options.content.string()};
    const Finished played = runProgram(command);
    if (played.exitCode != 0) throw std::runtime_error("the monkey broke an invariant");
    return static_cast<double>(played.peakKib) * 1024.0;
  };
  const double peakShort = eventsRun("100000");
  const double peakLong = eventsRun("1000000");

  const double oursMedian = median(ours);
  const double idleMedian = median(baseline);
  // These figures come from the last round's summary alone. The second marker is the text that
  // follows the first figure, so the number after it is the closing one.
  const double first = mebibytesAfter(summary, "; memory ");
  const double last = mebibytesAfter(summary, " at the first sample, ");
  // An empty limit and verdict make a row informational. Only the peak is judged: with 50 MiB at
  // 100k events, up to 60 MiB passes at 1M.
  return {
      {"companion monkey, 24 h of app time", duration(oursMedian),
       duration(idleMedian) + " (the app left alone)", ratio(oursMedian / idleMedian), "", ""},
      {"its memory at the end", mebibytes(last), mebibytes(first) + " (its first sample)",
       ratio(last / first), "", ""},
      {"companion monkey peak memory, 1M events", mebibytes(peakLong),
       mebibytes(peakShort) + " (100k events)", ratio(peakLong / peakShort), "<= 1.2x",
       verdict(peakLong <= 1.2 * peakShort)},
  };
}

}  // namespace bench
