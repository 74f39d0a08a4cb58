/*
 * Hands saves to a worker thread through a deque guarded by one mutex. submit queues a job or
 * swaps the work of a waiting one, and work takes jobs from the front and runs them unlocked. One
 * condition variable wakes both the worker and callers waiting for the queue to empty.
 */
#include "host/save_queue.h"

#include <algorithm>

namespace host {

SaveQueue::SaveQueue() : worker_([this](std::stop_token stop) { work(stop); }) {}

SaveQueue::~SaveQueue() {
  drain();
  // The worker is the last member, so it is joined before the mutex and queue it uses are
  // destroyed.
  worker_.request_stop();
}

void SaveQueue::submit(std::string key, std::function<void()> save) {
  {
    std::lock_guard lock(mutex_);
    auto same = key.empty() ? waiting_.end()
                            : std::find_if(waiting_.begin(), waiting_.end(),
                                           [&](const Job& job) { return job.key == key; });
    if (same != waiting_.end()) {
      // The newer save takes the old one's place: A, B, A runs as the new A, then B, and the count
      // stays at two. A running job has already left the deque, so its key is queued afresh.
      same->save = std::move(save);
    } else {
      waiting_.push_back(Job{std::move(key), std::move(save)});
      outstanding_.fetch_add(1, std::memory_order_relaxed);
    }
  }
  changed_.notify_all();
}

void SaveQueue::submit(std::function<void()> save) {
  submit(std::string(), std::move(save));
}

void SaveQueue::waitForOutstanding() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return waiting_.empty() && !running_; });
}

void SaveQueue::work(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, stop, [&] { return !waiting_.empty(); });
    if (waiting_.empty()) return;  // stopped with nothing left
    Job job = std::move(waiting_.front());
    waiting_.pop_front();
    running_ = true;
    lock.unlock();
    try {
      job.save();
    } catch (...) {
      // A save reports its own failures; one that throws anyway must not end the process.
    }
    lock.lock();
    running_ = false;
    // Release pairs with the acquire in idle(): a caller that reads zero also sees what the saves
    // wrote to memory.
    outstanding_.fetch_sub(1, std::memory_order_release);
    changed_.notify_all();
  }
}

}  // namespace host
