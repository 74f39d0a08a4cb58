/*
 * Reads one asset on a detached thread and hands the result to whoever waits for it. The object
 * and the thread share ownership of one State, so either may go first. The thread publishes the
 * result under the mutex and sets done, which take() waits for before it looks at the result.
 */
#include "host/background_file_read.h"

#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

namespace host {

struct BackgroundFileRead::State {
  FolderAssets assets;
  std::string name;
  std::size_t limit = 0;
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  // Set when memory ran out on the reading thread; the failure's text is made by the taker, as
  // making it needs memory too.
  bool outOfMemory = false;
  std::optional<Outcome> outcome;

  State(FolderAssets a, std::string n, std::size_t l)
      : assets(std::move(a)), name(std::move(n)), limit(l) {}

  // Nothing may escape: on a detached thread an uncaught exception ends the process.
  void run() noexcept {
    std::optional<Outcome> read;
    bool noMemory = false;
    try {
      read.emplace(assets.read(name, limit));
    } catch (const std::bad_alloc&) {
      read.reset();
      noMemory = true;
    }
    // Locked only now, so the mutex is never held during the disk read.
    std::lock_guard lock(mutex);
    outcome = std::move(read);
    outOfMemory = noMemory;
    done = true;
    finished.notify_all();
  }
};

BackgroundFileRead::BackgroundFileRead(FolderAssets assets, std::string name, std::size_t limit)
    : state_(std::make_shared<State>(std::move(assets), std::move(name), limit)) {
  try {
    std::thread([state = state_] { state->run(); }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the read happens here, now.
    state_->run();
  } catch (const std::bad_alloc&) {
    // Runs before the constructor returns, so a later wait() or take() finds done set and does not
    // block.
    state_->run();
  }
}

BackgroundFileRead::~BackgroundFileRead() = default;

void BackgroundFileRead::wait() const {
  std::unique_lock lock(state_->mutex);
  state_->finished.wait(lock, [&] { return state_->done; });
}

BackgroundFileRead::Outcome BackgroundFileRead::take() {
  std::unique_lock lock(state_->mutex);
  state_->finished.wait(lock, [&] { return state_->done; });
  if (state_->outOfMemory || !state_->outcome) {
    return engine::Unexpected{engine::FileError{
        engine::FileFailure::NoMemory, "no memory to hold " + state_->assets.path(state_->name)}};
  }
  Outcome outcome = std::move(*state_->outcome);
  // A moved-from optional still counts as filled; emptied, a second take() gets the NoMemory
  // error, not a moved-from outcome.
  state_->outcome.reset();
  return outcome;
}

}  // namespace host
