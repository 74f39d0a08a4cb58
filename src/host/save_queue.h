#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

namespace host {

// Runs file saves on one worker thread, in the order they are given, so that the frame loop
// never waits for a disk. A save for a key whose earlier save has not started yet replaces it:
// only the newest content of a file is worth writing.
class SaveQueue {
 public:
  SaveQueue();
  // Finishes every save given.
  ~SaveQueue();
  SaveQueue(const SaveQueue&) = delete;
  SaveQueue& operator=(const SaveQueue&) = delete;

  void submit(std::string key, std::function<void()> save);
  // A save that no later one replaces.
  void submit(std::function<void()> save);
  // Waits until every save given so far has run; with none outstanding it costs one atomic load,
  // and no call: a frame on virtual time drains the queue each time.
  void drain() {
    if (!idle()) waitForOutstanding();
  }
  // Whether every save given so far has run.
  bool idle() const { return outstanding_.load(std::memory_order_acquire) == 0; }

 private:
  struct Job {
    std::string key;  // empty: never replaced
    std::function<void()> save;
  };

  void waitForOutstanding();
  void work(const std::stop_token& stop);

  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<Job> waiting_;
  bool running_ = false;
  // The saves given and not yet run, the running one included; changed under the mutex.
  std::atomic<std::size_t> outstanding_{0};
  std::jthread worker_;
};

}  // namespace host
