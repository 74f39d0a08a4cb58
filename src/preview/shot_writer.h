#pragma once

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "preview/sdl_handles.h"

namespace preview {

// Writes screenshots as PNG files on a worker thread, so that the caller's loop pays for a copy
// of the pixels and not for the encoding and the disk. At most two pictures wait at a time; a
// third write waits for a free slot. The first failure is kept and reported by the next write or
// by finish().
class ShotWriter {
 public:
  ShotWriter();
  // Waits for the pictures still queued; a failure that nobody asked for is dropped.
  ~ShotWriter();
  ShotWriter(const ShotWriter&) = delete;
  ShotWriter& operator=(const ShotWriter&) = delete;

  // Queues a copy of the ARGB8888 surface for `file`. Throws std::runtime_error with an earlier
  // write's failure.
  void write(const SDL_Surface& surface, const std::filesystem::path& file);
  // Waits until every queued picture is written. Throws std::runtime_error with the first
  // failure.
  void finish();

 private:
  struct Job {
    SurfacePtr pixels;
    std::filesystem::path file;
  };

  void work(const std::stop_token& stop);
  void throwFailure();

  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<Job> queued_;
  std::vector<SurfacePtr> spare_;
  int busy_ = 0;  // jobs taken by the worker and not done yet
  std::optional<std::string> failure_;
  std::jthread worker_;
};

}  // namespace preview
