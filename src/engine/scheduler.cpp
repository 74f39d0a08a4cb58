// Timed routines and delayed calls: how they are started, woken and ended.
#include <charconv>
#include <exception>

#include "engine/runtime.h"

namespace engine {

namespace {

// Frame times are sums of steps such as 1/60; a due time is reached within this tolerance.
constexpr double kTimeTolerance = 1e-9;

// Waits are given as 32-bit floats, which miss most decimal lengths: 0.1f is 1.5e-9 longer than
// 0.1 and would wake a frame late at 60 frames a second. A wait lasts the decimal length that the
// float was written as, the shortest text that reads back as the same float.
double decimalSeconds(float seconds) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, seconds);
  double value = seconds;
  std::from_chars(text, written.ptr, value);
  return value;
}

}  // namespace

void Runtime::startRoutine(Component& owner, Routine routine) {
  if (!routine.valid() || owner.destroyed_ || !owner.object_->isVisible()) return;
  routine.handle().resume();
  if (!finishIfDone(owner, routine)) {
    // The first step may have hidden or destroyed its own object.
    if (owner.destroyed_ || !owner.object_->isVisible()) return;
    Scheduled entry;
    entry.owner = &owner;
    entry.routine = std::move(routine);
    armWait(entry);
    scheduled_.push_back(std::move(entry));
    due_.scheduled = true;
  }
}

void Runtime::invoke(Component& owner, std::string_view operation, float seconds) {
  const OperationDescription* op = owner.type().operation(operation);
  if (!op) {
    owner.reportError("delayed call of \"" + std::string(operation) +
                      "\" failed: no operation of that name");
    return;
  }
  // A delayed call passes no argument; an operation that needs one is not called with a made-up
  // value.
  if (!op->accepts(OperationArgument{})) {
    owner.reportError("delayed call of \"" + std::string(operation) + "\" failed: it takes " +
                      std::string(argumentKindName(op->argument)));
    return;
  }
  if (owner.destroyed_) return;
  Scheduled entry;
  entry.owner = &owner;
  entry.call = op;
  entry.due = time_ + decimalSeconds(seconds);
  entry.queuedFrame = frameCount_;
  scheduled_.push_back(std::move(entry));
  due_.scheduled = true;
}

void Runtime::reportRoutineError(const Component& owner, const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    owner.reportError(std::string("routine ended by an error: ") + e.what());
  } catch (...) {
    owner.reportError("routine ended by an error");
  }
}

bool Runtime::finishIfDone(Component& owner, Routine& routine) {
  if (!routine.finished()) return false;
  if (auto error = routine.handle().promise().error) reportRoutineError(owner, error);
  routine.reset();
  return true;
}

void Runtime::armWait(Scheduled& entry) {
  RoutineWait& wait = entry.routine.handle().promise().wait;
  if (wait.kind == RoutineWait::Kind::Seconds) wait.wakeTime = time_ + decimalSeconds(wait.seconds);
  entry.queuedFrame = frameCount_;
}

bool Runtime::routineReady(Scheduled& entry) {
  if (entry.queuedFrame >= frameCount_) return false;
  RoutineWait& wait = entry.routine.handle().promise().wait;
  switch (wait.kind) {
    case RoutineWait::Kind::None:
      return true;
    case RoutineWait::Kind::Seconds:
      return time_ + kTimeTolerance >= wait.wakeTime;
    case RoutineWait::Kind::Until:
      return wait.condition();
    case RoutineWait::Kind::Pending:
      return wait.pending->done();
  }
  return true;
}

void Runtime::runScheduled() {
  const std::size_t n = scheduled_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (scheduled_[i].dead) continue;
    Component& owner = *scheduled_[i].owner;
    if (scheduled_[i].call) {
      if (scheduled_[i].queuedFrame >= frameCount_ || time_ + kTimeTolerance < scheduled_[i].due) {
        continue;
      }
      markEnded(scheduled_[i]);
      const OperationDescription* op = scheduled_[i].call;
      guarded(owner, [&] { op->call(owner, OperationArgument{}); });
      continue;
    }
    bool ready = false;
    try {
      ready = routineReady(scheduled_[i]);
    } catch (...) {
      // A wait whose condition throws would throw again every frame: the routine ends here,
      // as an error in its own steps ends it, and releases what it holds.
      reportRoutineError(owner, std::current_exception());
      markEnded(scheduled_[i]);
      scheduled_[i].routine.reset();
      continue;
    }
    if (!ready) continue;
    runningIndex_ = i;
    scheduled_[i].routine.handle().resume();
    runningIndex_ = kNone;
    // The step may have scheduled more work, so the entry is looked up again.
    Scheduled& entry = scheduled_[i];
    if (entry.dead) {
      entry.routine.reset();
    } else if (finishIfDone(owner, entry.routine)) {
      markEnded(entry);
    } else {
      armWait(entry);
    }
  }
  compactScheduled();
}

void Runtime::markEnded(Scheduled& entry) {
  entry.dead = true;
  scheduledEnded_ = true;
  due_.endOfFrame = true;
}

void Runtime::compactScheduled() {
  if (!scheduledEnded_) return;
  scheduledEnded_ = false;
  std::erase_if(scheduled_, [](const Scheduled& e) { return e.dead; });
  due_.scheduled = !scheduled_.empty();
}

void Runtime::stopScheduled(Component& owner, StopScheduled what) {
  for (std::size_t i = 0; i < scheduled_.size(); ++i) {
    Scheduled& e = scheduled_[i];
    if (e.owner != &owner || e.dead) continue;
    if (what == StopScheduled::RoutinesOnly && e.call) continue;
    markEnded(e);
    // A routine that is running now is released by the loop once its step returns.
    if (i != runningIndex_) e.routine.reset();
  }
}

}  // namespace engine
