/*
 * Runs the Java player on a short script that reaches a guide tip, and turns the nanosecond
 * figures it prints into table rows. The script, the output and the error text pass through files
 * in the scratch folder. The frame driven from Java is judged against the native one measured by
 * the same run, while the empty call is only reported.
 */
#include "phone_rows.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "process.h"

namespace bench {

namespace {

// The first tip of the guide, consent given and the interstitial it asked for closed.
constexpr const char* kOnAGuideTip = "start\nwait 5\ntap Gdprok\nwait 7\n";
constexpr int kFramesPerBatch = 20000;

}  // namespace

std::vector<Row> phoneFrameRows(const Options& options) {
  // The player is optional, so its absence becomes a row with the reason and no process is
  // started.
  if (options.player.empty()) {
    return {failedRow("a frame from Java", "not measured: no --player folder given")};
  }
  const auto script = options.scratch / "guide-tip.txt";
  std::ofstream(script) << kOnAGuideTip;
  const auto out = options.scratch / "phone-frame.txt";
  const auto errors = options.scratch / "phone-frame-errors.txt";
  // The java launcher expands an `@` argument into the options listed in that file. The player
  // does its own rounds, 41 or 11 in quick mode, so one process serves the whole measure.
  const Finished finished =
      runProgram({"java", "@" + (options.player / "java.args").string(), "--seed", "7",
                  "--bench-frames", std::to_string(kFramesPerBatch), "--bench-rounds",
                  std::to_string(options.rounds(41, 11)), script.string()},
                 out, errors);
  std::filesystem::remove(script);
  if (finished.exitCode != 0) {
    throw std::runtime_error("the Java player ended with " + std::to_string(finished.exitCode) +
                             ": " + readText(errors));
  }
  double fromJava = 0, fromNative = 0, nothing = 0;
  std::istringstream in(readText(out));
  // The output is read as pairs of a name and a number. A name other than `java` or `native`
  // counts as the empty call.
  for (std::string name; in >> name;) {
    double nanos = 0;
    in >> nanos;
    (name == "java" ? fromJava : name == "native" ? fromNative : nothing) = nanos;
  }
  std::filesystem::remove(out);
  std::filesystem::remove(errors);
  // A figure that was not printed is still zero here, and the native one is a divisor below.
  if (fromJava <= 0 || fromNative <= 0)
    throw std::runtime_error("the Java player measured nothing");

  std::vector<Row> rows;
  // The factor 1e-9 turns nanoseconds into the seconds `duration` takes. For example, 1500 from
  // Java against 1000 native is a ratio of 1.5, which still passes.
  rows.push_back({"frame on a guide tip driven from Java (NativeApp.frame at each vsync)",
                  duration(fromJava * 1e-9),
                  duration(fromNative * 1e-9) + " (the same frame driven natively)",
                  ratio(fromJava / fromNative), "<= 1.5x", verdict(fromJava <= 1.5 * fromNative)});
  rows.push_back({"a call from Java into native code that does nothing", duration(nothing * 1e-9),
                  "", "", "", ""});
  return rows;
}

}  // namespace bench
