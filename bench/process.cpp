/*
 * Starts a child process with its output redirected, waits for it, and returns its exit code,
 * elapsed time and peak memory. One call blocks until the child has ended, so successive measures
 * do not overlap. The companion helper reads back the text a child left in a file.
 */
#include "process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "samples.h"

extern char** environ;

namespace bench {

Finished runProgram(const std::vector<std::string>& argv, const std::filesystem::path& out,
                    const std::filesystem::path& errors) {
  // The pointers borrow from `argv`, which must hold at least the program name and outlive the
  // spawn. The closing null marks the end of the list.
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string outPath = out.empty() ? "/dev/null" : out.string();
  const std::string errorPath = errors.empty() ? "/dev/null" : errors.string();
  // Truncating lets rounds reuse one path without old output showing through.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);

  const auto start = Clock::now();
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    // posix_spawnp returns the error number itself, so `errno` is not consulted.
    throw std::runtime_error("cannot run " + argv[0] + ": " + std::strerror(spawned));
  }
  int status = 0;
  rusage usage{};
  // A signal can interrupt the wait while the child still runs, so that case waits again.
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) throw std::runtime_error("cannot wait for " + argv[0]);
  }
  Finished finished;
  finished.seconds = secondsSince(start);
  finished.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // On Linux this is in KiB and is the largest single process among the child and the descendants
  // it waited for, not their sum.
  finished.peakKib = usage.ru_maxrss;
  return finished;
}

std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace bench
