#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace testsupport {

// What a command line printed and how it ended.
struct CommandRun {
  int exitCode = -1;  // -1 when it did not exit by itself
  std::string out;
  std::string err;
};

// Runs `commandLine` through the shell, its standard output and error kept apart.
inline CommandRun runCommand(const std::string& commandLine) {
  const auto errFile = std::filesystem::temp_directory_path() /
                       ("companion-err-" + std::to_string(std::random_device()()));
  CommandRun run;
  FILE* pipe = popen((commandLine + " 2>" + errFile.string()).c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  while (std::fgets(buffer.data(), buffer.size(), pipe))
    run.out += buffer.data();
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errFile);
  std::stringstream text;
  text << err.rdbuf();
  run.err = text.str();
  std::filesystem::remove(errFile);
  return run;
}

}  // namespace testsupport
