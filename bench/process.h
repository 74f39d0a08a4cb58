#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct Finished {
  int exitCode = -1;  // -1 when a signal ended it
  double seconds = 0;
  long peakKib = 0;  // its peak resident memory
};

// Runs a program (found on PATH when the name has no "/") and waits for it. Its standard output
// and error go to the files given, or to /dev/null. Throws std::runtime_error when it cannot run.
Finished runProgram(const std::vector<std::string>& argv, const std::filesystem::path& out = {},
                    const std::filesystem::path& errors = {});

// The file's whole content; empty when it cannot be read.
std::string readText(const std::filesystem::path& file);

}  // namespace bench
