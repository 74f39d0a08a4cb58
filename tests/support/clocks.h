#pragma once

#include "engine/connection.h"
#include "engine/runtime.h"
#include "host/clock.h"

namespace testsupport {

// A clock that stands where it is put.
class ManualClock final : public host::Clock {
 public:
  explicit ManualClock(double start = 0.0) : time_(start) {}
  host::Moment now() const override { return {0.0, time_}; }
  void set(double time) { time_ = time; }
  void advance(double seconds) { time_ += seconds; }

 private:
  double time_;
};

// The clock of a test's world, as a scenario's runs: with the frames of the app process it
// follows, and on from where the last process ended (standing still between processes).
class RuntimeClock final : public host::Clock {
 public:
  RuntimeClock() = default;
  RuntimeClock(const RuntimeClock&) = delete;
  RuntimeClock& operator=(const RuntimeClock&) = delete;

  // Runs with `runtime` from now on, until it ends.
  void follow(engine::Runtime& runtime) {
    if (runtime_) offset_ += runtime_->time();
    runtime_ = &runtime;
    end_ = runtime.addEndListener([this] {
      offset_ += runtime_->time();
      runtime_ = nullptr;
    });
  }
  host::Moment now() const override { return {offset_, runtime_ ? runtime_->time() : 0.0}; }

 private:
  double offset_ = 0.0;
  const engine::Runtime* runtime_ = nullptr;
  engine::Connection end_;
};

}  // namespace testsupport
