#pragma once

#include <signal.h>

#include <csignal>
#include <iterator>

namespace cli {

// While an object of this class lives, SIGTERM and SIGINT ask the run to end instead of ending
// the process on the spot: the handler only notes the signal, and the world's frame loop, which
// reads the note before each frame, ends the run cleanly (its trace complete to that moment, its
// saves on disk, exit code 128 + the signal). A second signal of the same kind ends the process
// at once, as it would have without this: a run that hangs outside its frame loop can still be
// stopped. The destructor puts back the handlers that were there before. One object at a time.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal received (SIGTERM or SIGINT), 0 until one is: what the world's frame loop reads.
  const volatile std::sig_atomic_t* received() const;

 private:
  static constexpr int kSignals[] = {SIGTERM, SIGINT};
  struct sigaction before_[std::size(kSignals)];
};

}  // namespace cli
