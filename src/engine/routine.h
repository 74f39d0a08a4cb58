#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "engine/pending.h"

namespace engine {

// What a suspended routine waits for. The frame loop tests it once per frame, in the routine
// phase, starting with the frame after the one in which the routine suspended.
struct RoutineWait {
  enum class Kind { None, Seconds, Until, Pending };
  Kind kind = Kind::None;
  float seconds = 0.0f;  // Seconds: the length of the wait, counted from the suspension
  double wakeTime = 0.0;
  std::function<bool()> condition;           // Until
  const engine::Pending* pending = nullptr;  // Pending
};

// A timed routine: a lazy, move-only coroutine. Start it with Component::startRoutine, which
// runs its first step at once; from then on the frame loop resumes it. Destroying the Routine
// (when its component ends) destroys its frame and everything the frame holds.
class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool finished() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

 private:
  Handle handle_;
};

namespace detail {

struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};

}  // namespace detail

// Suspends the routine for a number of seconds of frame-loop time.
inline detail::WaitAwaiter waitSeconds(float seconds) {
  detail::WaitAwaiter a;
  a.wait.kind = RoutineWait::Kind::Seconds;
  a.wait.seconds = seconds;
  return a;
}

// Suspends the routine until the condition holds; it is first evaluated in the next frame's
// routine phase and the wait ends at the first evaluation that answers true.
inline detail::WaitAwaiter waitUntil(std::function<bool()> condition) {
  detail::WaitAwaiter a;
  a.wait.kind = RoutineWait::Kind::Until;
  a.wait.condition = std::move(condition);
  return a;
}

// Suspends the routine until `pending.done()`. The pending object must outlive the wait; keep it
// in the routine's frame so that it is released with the routine.
inline detail::WaitAwaiter waitFor(const Pending& pending) {
  detail::WaitAwaiter a;
  a.wait.kind = RoutineWait::Kind::Pending;
  a.wait.pending = &pending;
  return a;
}

}  // namespace engine
