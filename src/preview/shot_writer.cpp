#include "preview/shot_writer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace preview {

void ShotWriter::write(const SDL_Surface& surface, const std::filesystem::path& file) {
  if (surface.format->format != SDL_PIXELFORMAT_ARGB8888) {
    throw std::invalid_argument("screenshots are taken of ARGB8888 surfaces");
  }
  std::size_t slot = 0;
  {
    std::unique_lock lock(mutex_);
    throwFailure();
    changed_.wait(lock,
                  [&] { return std::find(busy_.begin(), busy_.end(), false) != busy_.end(); });
    slot = static_cast<std::size_t>(std::find(busy_.begin(), busy_.end(), false) - busy_.begin());
    busy_[slot] = true;
  }
  // The slot is this call's until its save is done.
  SurfacePtr& copy = pictures_[slot];
  if (!copy || copy->w != surface.w || copy->h != surface.h) {
    copy.reset(
        SDL_CreateRGBSurfaceWithFormat(0, surface.w, surface.h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!copy) {
      std::lock_guard lock(mutex_);
      busy_[slot] = false;
      throw std::runtime_error(std::string("screenshot copy: ") + SDL_GetError());
    }
  }
  const auto rowBytes = static_cast<std::size_t>(surface.w) * 4;
  for (int y = 0; y < surface.h; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(copy->pixels) + y * copy->pitch,
                static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch, rowBytes);
  }
  queue_.submit([this, slot, file] { save(slot, file); });
}

void ShotWriter::save(std::size_t slot, const std::filesystem::path& file) {
  std::optional<std::string> error;
  try {
    writeFile(encoder_.encode(*pictures_[slot]), file);
  } catch (const std::exception& e) {
    error = e.what();
  }
  {
    std::lock_guard lock(mutex_);
    if (error && !failure_) failure_ = std::move(error);
    busy_[slot] = false;
  }
  changed_.notify_all();
}

void ShotWriter::finish() {
  queue_.drain();
  std::lock_guard lock(mutex_);
  throwFailure();
}

void ShotWriter::throwFailure() {
  if (!failure_) return;
  std::string message = std::move(*failure_);
  failure_.reset();
  throw std::runtime_error(message);
}

}  // namespace preview
