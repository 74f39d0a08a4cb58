#include "command_rows.h"

#include <fstream>
#include <stdexcept>

#include "callgrind.h"
#include "process.h"
#include "samples.h"

namespace bench {

namespace {

// An idle tip's frame as the public command runs it: the whole process counted for two lengths
// of the same idle wait, the difference divided by the difference of their frames, so that the
// start, the way to the tip and the end cancel out.
constexpr int kShortIdleSeconds = 60;
constexpr int kLongIdleSeconds = 600;
constexpr int kFramesPerSecond = 60;

double idleRunInstructions(const Options& options, int seconds) {
  const auto script = options.scratch / ("idle-" + std::to_string(seconds) + ".txt");
  std::ofstream(script) << "start\nwait 5\ntap Gdprok\nwait 15\nexpect scene RobloxGuide0\nwait "
                        << seconds << "\nstop\n";
  const double counted =
      countInstructions(options, {options.companion.string(), "run", script.string()});
  std::filesystem::remove(script);
  return counted;
}

Row idleFrameRow(const Options& options) {
  return instructionRow("idle frame on a guide tip in companion run, in instructions", [&] {
    const double frames = (kLongIdleSeconds - kShortIdleSeconds) * kFramesPerSecond;
    const double perFrame = (idleRunInstructions(options, kLongIdleSeconds) -
                             idleRunInstructions(options, kShortIdleSeconds)) /
                            frames;
    return Row{"", count(perFrame), "", "", "<= 80", verdict(perFrame <= 80)};
  });
}

}  // namespace

std::vector<Row> commandRows(const Options& options) {
  const auto script = options.scratch / "start-stop.txt";
  std::ofstream(script) << "start\nstop\n";
  const std::vector<std::string> run{options.companion.string(), "run", script.string()};
  // `true` the program, not the shell's built-in: both sides pay for starting a process.
  const std::vector<std::string> trivial{"true"};

  runProgram(run);
  runProgram(trivial);
  std::vector<double> ours, baseline;
  for (int round = 0; round < options.rounds(31, 11); ++round) {
    const Finished finished = runProgram(run);
    if (finished.exitCode != 0) {
      throw std::runtime_error("companion run ended with " + std::to_string(finished.exitCode));
    }
    ours.push_back(finished.seconds);
    baseline.push_back(runProgram(trivial).seconds);
  }

  const double oursMedian = median(ours);
  const double trueMedian = median(baseline);
  std::vector<Row> rows;
  rows.push_back({"companion run of start/stop", duration(oursMedian),
                  duration(trueMedian) + " (true)", ratio(oursMedian / trueMedian), "<= 10x",
                  verdict(oursMedian <= 10 * trueMedian)});
  if (options.instructions) {
    rows.push_back(instructionRow("companion run, in instructions", [&] {
      const double counted = countInstructions(options, run);
      const double trueCounted = countInstructions(options, {"/bin/true"});
      return Row{"",      count(counted),         count(trueCounted), ratio(counted / trueCounted),
                 "<= 5M", verdict(counted <= 5e6)};
    }));
  }
  std::filesystem::remove(script);
  if (options.instructions) rows.push_back(idleFrameRow(options));
  return rows;
}

}  // namespace bench
