/*
 * Hands pictures from the caller's thread to a queue's thread through a fixed set of slots.
 * write() claims a free slot under the mutex and copies the pixels outside it; save() encodes
 * them, records a failure and frees the slot, which wakes a waiting write().
 */
#include "preview/shot_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace preview {

// Number 7 and the name "main menu" give "007-main_menu.png".
std::string shotFileName(int number, const std::string& name) {
  std::string safe;
  for (char c : name)
    safe += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%03d-", number);
  return prefix + safe + ".png";
}

void ShotWriter::write(const Pixels& picture, const std::filesystem::path& file) {
  std::size_t slot = 0;
  {
    std::unique_lock lock(mutex_);
    // Comes before a slot is claimed, so throwing leaves no slot marked busy.
    throwFailure();
    changed_.wait(lock,
                  [&] { return std::find(busy_.begin(), busy_.end(), false) != busy_.end(); });
    slot = static_cast<std::size_t>(std::find(busy_.begin(), busy_.end(), false) - busy_.begin());
    busy_[slot] = true;
  }
  // The slot is this call's until its save is done; its storage is kept for the next picture.
  Pixels& copy = pictures_[slot];
  copy.width = picture.width;
  copy.height = picture.height;
  try {
    copy.rgba = picture.rgba;
  } catch (...) {
    std::lock_guard lock(mutex_);
    busy_[slot] = false;
    throw;
  }
  queue_.submit([this, slot, file] { save(slot, file); });
}

void ShotWriter::save(std::size_t slot, const std::filesystem::path& file) {
  std::optional<std::string> error;
  try {
    writeFile(encoder_.encode(pictures_[slot]), file);
  } catch (const std::exception& e) {
    error = e.what();
  }
  {
    std::lock_guard lock(mutex_);
    if (error && !failure_) failure_ = std::move(error);
    // Freed after a failed save too; otherwise two failures would leave write() waiting forever.
    busy_[slot] = false;
  }
  changed_.notify_all();
}

void ShotWriter::finish() {
  // Drained before locking, because save() needs the mutex to end.
  queue_.drain();
  std::lock_guard lock(mutex_);
  throwFailure();
}

void ShotWriter::throwFailure() {
  // The caller holds the mutex. The failure is cleared before the throw, so it is reported once.
  if (!failure_) return;
  std::string message = std::move(*failure_);
  failure_.reset();
  throw std::runtime_error(message);
}

}  // namespace preview
