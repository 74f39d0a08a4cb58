#pragma once

#include <array>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "host/save_queue.h"
#include "preview/pixel_rows.h"
#include "preview/png_writer.h"

namespace preview {

// The file of a run's n-th shot (from 1) named `name`: "NNN-NAME.png", with each character of
// the name other than a letter, a digit or '-' written as '_'.
std::string shotFileName(int number, const std::string& name);

// Writes screenshots as PNG files on a save queue's thread, so that the caller's loop pays for a
// copy of the pixels and not for the encoding and the disk. At most two pictures wait at a time;
// a third write waits for a free slot. The first failure is kept and reported by the next write
// or by finish().
class ShotWriter {
 public:
  ShotWriter() = default;
  // Waits for the pictures still queued; a failure that nobody asked for is dropped.
  ~ShotWriter() = default;
  ShotWriter(const ShotWriter&) = delete;
  ShotWriter& operator=(const ShotWriter&) = delete;

  // Queues a copy of the picture for `file`. Throws std::runtime_error with an earlier write's
  // failure.
  void write(const Pixels& picture, const std::filesystem::path& file);
  // Waits until every queued picture is written. Throws std::runtime_error with the first
  // failure.
  void finish();

 private:
  static constexpr std::size_t kSlots = 2;

  // On the queue's thread.
  void save(std::size_t slot, const std::filesystem::path& file);
  void throwFailure();

  std::mutex mutex_;
  std::condition_variable changed_;
  // A copy of the screen per slot, kept for the next picture of the same size.
  std::array<Pixels, kSlots> pictures_;
  std::array<bool, kSlots> busy_{};
  std::optional<std::string> failure_;
  PngEncoder encoder_;  // used by the queue's one thread only
  // Last, so that it finishes its saves before the rest goes.
  host::SaveQueue queue_;
};

}  // namespace preview
