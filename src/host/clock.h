#pragma once

namespace host {

// How far short of an instant a moment may fall and still count as it: frame times are sums of
// frame lengths, which land on a whole second or miss it by a rounding error. Far below a frame's
// length, far above the rounding error of the frames of a long run.
inline constexpr double kInstantTolerance = 1e-6;

// A moment of the simulated world's time. Time runs in app processes: `start` is the scenario
// time at which the running process began (with none running, the time now) and `elapsed` the
// time of the process's own frame clock since then. Inside one process, moments are measured on
// that clock alone, so that when something falls due there never depends on how long the world
// ran before the process began.
struct Moment {
  double start = 0.0;
  double elapsed = 0.0;

  // Scenario seconds.
  double seconds() const { return start + elapsed; }
  // Seconds since the scenario time `from`: exactly the process clock when `from` is the start
  // of this moment's process.
  double since(double from) const { return from == start ? elapsed : seconds() - from; }
};

// The time of the simulated world: the one clock that the device, its journal and the simulated
// networks all read, so that what they record and when they answer agree. Whoever hands it out
// keeps it alive for as long as they run.
class Clock {
 public:
  virtual Moment now() const = 0;
  double seconds() const { return now().seconds(); }

 protected:
  ~Clock() = default;
};

}  // namespace host
