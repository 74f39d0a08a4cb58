#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

namespace previewtest {

// An X server of the test's own: Xvfb on a free display, which Xvfb picks and reports itself
// (-displayfd), so that tests never race for a display number. DISPLAY points at it while the
// object lives.
class VirtualDisplay {
 public:
  static bool available() { return !findXvfb().empty(); }

  VirtualDisplay() = default;
  ~VirtualDisplay() { stop(); }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // Starts the server; on failure answers why, and nothing is left running.
  std::string start() {
    const std::string xvfb = findXvfb();
    if (xvfb.empty()) return "Xvfb is not installed";
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return "pipe failed";
    pid_ = fork();
    if (pid_ < 0) return "fork failed";
    if (pid_ == 0) {
      fcntl(fds[1], F_SETFD, 0);  // the one descriptor Xvfb inherits
      const int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, STDOUT_FILENO);
      dup2(devNull, STDERR_FILENO);
      const std::string fd = std::to_string(fds[1]);
      execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x1024x24",
            "-nolisten", "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    // Xvfb writes the display number and a line feed once it accepts connections.
    for (pollfd p{fds[0], POLLIN, 0}; number.find('\n') == std::string::npos;) {
      if (poll(&p, 1, 15000) <= 0) break;
      char buffer[32];
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      number.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
      stop();
      return "Xvfb did not start";
    }
    number.erase(number.find('\n'));
    if (const char* old = std::getenv("DISPLAY")) oldDisplay_ = old;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    displaySet_ = true;
    return {};
  }

 private:
  static std::string findXvfb() {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
      const std::filesystem::path candidate = std::filesystem::path(dir) / "Xvfb";
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
  }

  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (displaySet_) {
      displaySet_ = false;
      if (oldDisplay_) {
        setenv("DISPLAY", oldDisplay_->c_str(), 1);
      } else {
        unsetenv("DISPLAY");
      }
    }
  }

  pid_t pid_ = -1;
  bool displaySet_ = false;
  std::optional<std::string> oldDisplay_;
};

// What a window test does for a display: one of its own when Xvfb is installed, else the
// session's. `failure` says why its own did not start (the test fails), `skip` that there is no
// display at all (the test is skipped). SDL is pointed at X11 either way.
struct DisplayChoice {
  std::string failure;
  std::string skip;
};
inline DisplayChoice useDisplay(VirtualDisplay& display) {
  DisplayChoice choice;
  if (VirtualDisplay::available()) {
    choice.failure = display.start();
  } else if (!std::getenv("DISPLAY")) {
    choice.skip = "no X display: install Xvfb (Debian package xvfb) to run the window test";
  }
  setenv("SDL_VIDEODRIVER", "x11", 1);
  return choice;
}

}  // namespace previewtest
