#include "cli/stop_signals.h"

#include <cassert>

namespace cli {

namespace {

// A signal handler reaches only what has static storage: this note is the one thing it writes.
volatile std::sig_atomic_t noted = 0;
bool installed = false;

extern "C" void noteSignal(int signal) {
  noted = signal;
}

}  // namespace

StopSignals::StopSignals() {
  assert(!installed && "one StopSignals at a time");
  installed = true;
  noted = 0;
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  // The first signal of a kind puts that kind back to its default: a second one ends the process.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    sigaction(kSignals[i], &action, &before_[i]);
    // A signal ignored from the start (a background job's SIGINT, nohup) stays ignored.
    if (before_[i].sa_handler == SIG_IGN) sigaction(kSignals[i], &before_[i], nullptr);
  }
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    sigaction(kSignals[i], &before_[i], nullptr);
  installed = false;
}

const volatile std::sig_atomic_t* StopSignals::received() const {
  return &noted;
}

}  // namespace cli
