/*
 * Runs a command under callgrind and reads the instruction total from the log. countInstructions
 * throws when the run fails or the log holds no total, and instructionRow turns that exception
 * into a row of its own, so one failed count does not end the whole table.
 */
#include "callgrind.h"

#include <sstream>
#include <stdexcept>

#include "process.h"

namespace bench {

double countInstructions(const Options& options, const std::vector<std::string>& command,
                         const std::string& collect) {
  std::vector<std::string> argv{"valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"};
  // Collection starts switched off and flips on entering and on leaving the named function.
  if (!collect.empty()) {
    argv.push_back("--collect-atstart=no");
    argv.push_back("--toggle-collect=" + collect);
  }
  argv.insert(argv.end(), command.begin(), command.end());
  const auto log = options.scratch / "callgrind.log";
  const Finished run = runProgram(argv, {}, log);
  const std::string text = readText(log);
  if (run.exitCode != 0) {
    throw std::runtime_error("callgrind run ended with " + std::to_string(run.exitCode) +
                             (text.empty() ? std::string(" (is valgrind installed?)") : ""));
  }
  // The summary's line: "==PID== Collected : N".
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto at = line.find("Collected :");
    // "Collected :" is 11 characters long, so the number is read from just after the colon; stod
    // skips the blank.
    if (at != std::string::npos) return std::stod(line.substr(at + 11));
  }
  throw std::runtime_error("no instruction count in callgrind's output");
}

Row instructionRow(const std::string& measure, const std::function<Row()>& make) {
  try {
    Row row = make();
    row.measure = measure;
    return row;
  } catch (const std::exception& e) {
    return failedRow(measure, e.what());
  }
}

}  // namespace bench
