#pragma once

#include <condition_variable>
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
  // Waits until every save given so far has run.
  void drain();

 private:
  struct Job {
    std::string key;  // empty: never replaced
    std::function<void()> save;
  };

  void work(const std::stop_token& stop);

  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<Job> waiting_;
  bool running_ = false;
  std::jthread worker_;
};

}  // namespace host
