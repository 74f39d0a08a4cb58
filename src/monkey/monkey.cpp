/*
 * Runs the random-event session in a forked child and judges the result in the parent, so a crash
 * or hang of the app leaves the parent alive to report it. One pipe carries both the child's
 * tagged messages and its ordinary output; the watcher splits it into lines, fills the shared
 * outcome from the tagged ones and keeps the tail of the rest. When the pipe ends or stays silent
 * too long, the child is reaped, and its messages and exit status together decide what broke. A
 * finished outcome can then be turned into a script that replays the recorded events.
 */
#include "monkey/monkey.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
#include <sstream>

#include "monkey/monkey_channel.h"
#include "world/printable.h"

namespace cli {

namespace {

namespace channel = monkey_channel;

// Words of a sanitizer's report, which the child's output may hold although it went on.
bool isSanitizerReport(std::string_view line) {
  for (std::string_view mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                "WARNING: ThreadSanitizer", "runtime error: ", "SUMMARY: "}) {
    if (line.find(mark) != std::string_view::npos) return true;
  }
  return false;
}

// The parent's side: reads the child's lines, shows progress, and keeps what the report needs.
class Watcher {
 public:
  Watcher(const MonkeyOptions& options, const MonkeyHooks& hooks, MonkeyOutcome& outcome)
      : options_(options), hooks_(hooks), outcome_(outcome) {}

  // Reads until the child closes its end; false when it fell silent for too long.
  bool read(int fd) {
    // Holds the start of a line whose end has not arrived yet, since a read may stop anywhere in a
    // line.
    std::string pending;
    char buffer[65536];
    auto lastWord = std::chrono::steady_clock::now();
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      // Waking every 250 ms lets a silent child be timed and the progress line refreshed without
      // any input.
      const int ready = ::poll(&p, 1, 250);
      if (ready < 0 && errno == EINTR) continue;
      const auto now = std::chrono::steady_clock::now();
      if (ready == 0) {
        if (now - lastWord > std::chrono::seconds(options_.hangSeconds)) return false;
        showProgress(now, true);
        continue;
      }
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      // Any bytes count as a sign of life, plain output as well as tagged messages.
      lastWord = now;
      pending.append(buffer, static_cast<std::size_t>(n));
      std::size_t start = 0;
      for (auto end = pending.find('\n'); end != std::string::npos;
           end = pending.find('\n', start)) {
        take(std::string_view(pending).substr(start, end - start));
        start = end + 1;
      }
      // Drops the lines already taken: of "ab\ncd", "ab" was handled, start is 3 and "cd" waits
      // for the next read.
      pending.erase(0, start);
      showProgress(now, false);
    }
    // A dying child may leave a last line without its newline; it still counts.
    if (!pending.empty()) take(pending);
    clearProgress();
    return true;
  }

  bool done() const { return done_; }
  const std::string& brokenByChild() const { return broken_; }
  const std::string& sanitizerReport() const { return sanitizer_; }
  std::string lastWords() const {
    std::string out;
    for (const auto& line : output_)
      out += "\n  " + line;
    return out;
  }

 private:
  void take(std::string_view line) {
    if (line.size() >= 2 && line[0] == channel::kMark) {
      const std::string text = channel::unescaped(line.substr(2));
      switch (line[1]) {
        case channel::Event:
          outcome_.road.append(text);
          break;
        case channel::Trace:
          if (hooks_.trace) hooks_.trace(text);
          break;
        case channel::Sample: {
          std::istringstream in(text);
          // The count is read only to step past it; progress takes its count from the recorded
          // road.
          long long events = 0;
          in >> events >> outcome_.appSeconds >> outcome_.lastResident >> outcome_.kept;
          break;
        }
        case channel::Broken:
          broken_ = text;
          break;
        case channel::Done: {
          std::istringstream in(text);
          long long events = 0;
          in >> events >> outcome_.appSeconds >> outcome_.firstResident >> outcome_.lastResident >>
              outcome_.peakResident >> outcome_.kept;
          done_ = true;
          break;
        }
      }
      return;
    }
    // The child's own output goes on to stderr, and a sanitizer's report is a break.
    clearProgress();
    std::cerr << printable(line) << "\n";
    output_.emplace_back(line);
    // Only the last eight lines are kept, which bounds the memory and the length of the report.
    if (output_.size() > 8) output_.pop_front();
    // The first matching line wins, so a later summary line does not replace the error that opened
    // the report.
    if (sanitizer_.empty() && isSanitizerReport(line)) sanitizer_ = std::string(line);
  }

  void showProgress(std::chrono::steady_clock::time_point now, bool force) {
    if (!options_.progress || (!force && now - shown_ < std::chrono::milliseconds(100))) return;
    shown_ = now;
    const auto events = static_cast<long long>(outcome_.road.size());
    char line[160];
    if (options_.appHours > 0) {
      std::snprintf(line, sizeof line, "\rmonkey: %.1f of %.1f hours of app time, %lld events",
                    outcome_.appSeconds / 3600.0, options_.appHours, events);
    } else {
      // With 2500 of 10000 events and 5400 seconds of app time this shows "2500 of 10000 events
      // (25%), 1.5 h of app time". A target of zero shows 100% instead of dividing by zero.
      std::snprintf(line, sizeof line, "\rmonkey: %lld of %lld events (%.0f%%), %.1f h of app time",
                    events, options_.events,
                    options_.events > 0
                        ? 100.0 * static_cast<double>(events) / static_cast<double>(options_.events)
                        : 100.0,
                    outcome_.appSeconds / 3600.0);
    }
    std::cerr << line << "\033[K" << std::flush;
    progressShown_ = true;
  }

  void clearProgress() {
    if (!progressShown_) return;
    std::cerr << "\r\033[K" << std::flush;
    progressShown_ = false;
  }

  const MonkeyOptions& options_;
  const MonkeyHooks& hooks_;
  MonkeyOutcome& outcome_;
  bool done_ = false;
  std::string broken_;
  std::string sanitizer_;
  std::deque<std::string> output_;
  std::chrono::steady_clock::time_point shown_{};
  bool progressShown_ = false;
};

std::string signalName(int signal) {
  const char* name = ::strsignal(signal);
  return "signal " + std::to_string(signal) + (name ? std::string(" (") + name + ")" : "");
}

}  // namespace

MonkeyOutcome runMonkey(const MonkeyOptions& options, const MonkeyHooks& hooks) {
  MonkeyOutcome outcome;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    outcome.broken = std::string("cannot make a pipe: ") + std::strerror(errno);
    return outcome;
  }
  // Text still buffered at the fork would exist in both processes and be written twice, the
  // child's copy into the pipe.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    outcome.broken = std::string("cannot start the child process: ") + std::strerror(errno);
    ::close(fds[0]);
    ::close(fds[1]);
    return outcome;
  }
  if (child == 0) {
    ::close(fds[0]);
    ::signal(SIGPIPE, SIG_IGN);
    ::dup2(fds[1], STDOUT_FILENO);
    ::dup2(fds[1], STDERR_FILENO);
    // The child works on its own copy of memory, so what it changes in the outcome or the hooks'
    // state never reaches the parent; only the pipe and the exit code do.
    const int code = playMonkey(options, hooks, fds[1]);
    // _exit runs no destructors and flushes no streams, so buffered output has to be pushed out
    // here.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ::_exit(code);
  }
  ::close(fds[1]);

  Watcher watcher(options, hooks, outcome);
  // The read can end only because the parent closed its own write end above; otherwise the pipe
  // would stay open after the child's exit.
  const bool answered = watcher.read(fds[0]);
  // A hung child has to be killed first, or the wait below would block with it.
  if (!answered) ::kill(child, SIGKILL);
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }

  // The order matters: the kill above would otherwise read as a crash, and a sanitizer that aborts
  // would be reported by its signal alone. The last case also catches an exit code of 0 without
  // the final message.
  if (!answered) {
    outcome.broken = "the app hangs: no word from it for " + std::to_string(options.hangSeconds) +
                     " s" + watcher.lastWords();
  } else if (!watcher.brokenByChild().empty()) {
    outcome.broken = watcher.brokenByChild();
  } else if (!watcher.sanitizerReport().empty()) {
    outcome.broken = "a sanitizer report: " + watcher.sanitizerReport();
  } else if (WIFSIGNALED(status)) {
    outcome.broken = "a crash: " + signalName(WTERMSIG(status)) + watcher.lastWords();
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !watcher.done()) {
    outcome.broken = "the run ended early, with exit code " +
                     std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                     watcher.lastWords();
  }
  return outcome;
}

std::string replayScript(const MonkeyOptions& options, const MonkeyOutcome& outcome,
                         std::string_view runCommand, std::string_view dataBefore) {
  std::ostringstream s;
  s << "# The road of companion monkey --seed " << options.seed << " to a broken invariant, after "
    << outcome.road.size() << " events:\n";
  // The reason can span several lines, as the child's last words do, and each needs its own "#" so
  // that none is taken for a script line.
  std::istringstream broken(outcome.broken);
  for (std::string line; std::getline(broken, line);)
    s << "#   " << printable(line) << "\n";
  s << "# Replay: " << runCommand << " THIS_FILE\n";
  if (!dataBefore.empty()) {
    s << "# COPY: a copy of " << dataBefore << ", the data folder as it was before the run\n";
  }
  outcome.road.writeTo(s);
  return s.str();
}

}  // namespace cli
