#include "preview/shot_writer.h"

#include <cstring>
#include <stdexcept>

#include "preview/png_writer.h"

namespace preview {

namespace {

constexpr std::size_t kSlots = 2;

bool sameSize(const SDL_Surface& a, const SDL_Surface& b) {
  return a.w == b.w && a.h == b.h;
}

}  // namespace

ShotWriter::ShotWriter() : worker_([this](std::stop_token stop) { work(stop); }) {}

ShotWriter::~ShotWriter() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queued_.empty() && busy_ == 0; });
  }
  worker_.request_stop();
  changed_.notify_all();
}

void ShotWriter::write(const SDL_Surface& surface, const std::filesystem::path& file) {
  if (surface.format->format != SDL_PIXELFORMAT_ARGB8888) {
    throw std::invalid_argument("screenshots are taken of ARGB8888 surfaces");
  }
  SurfacePtr copy;
  {
    std::unique_lock lock(mutex_);
    throwFailure();
    changed_.wait(lock, [&] { return queued_.size() + static_cast<std::size_t>(busy_) < kSlots; });
    if (!spare_.empty()) {
      copy = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  if (!copy || !sameSize(*copy, surface)) {
    copy.reset(
        SDL_CreateRGBSurfaceWithFormat(0, surface.w, surface.h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!copy) throw std::runtime_error(std::string("screenshot copy: ") + SDL_GetError());
  }
  const auto rowBytes = static_cast<std::size_t>(surface.w) * 4;
  for (int y = 0; y < surface.h; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(copy->pixels) + y * copy->pitch,
                static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch, rowBytes);
  }
  {
    std::lock_guard lock(mutex_);
    queued_.push_back(Job{std::move(copy), file});
  }
  changed_.notify_all();
}

void ShotWriter::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return queued_.empty() && busy_ == 0; });
  throwFailure();
}

void ShotWriter::throwFailure() {
  if (!failure_) return;
  std::string message = std::move(*failure_);
  failure_.reset();
  throw std::runtime_error(message);
}

void ShotWriter::work(const std::stop_token& stop) {
  PngEncoder encoder;
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, stop, [&] { return !queued_.empty(); });
    if (queued_.empty()) return;  // stopped with nothing left
    Job job = std::move(queued_.front());
    queued_.pop_front();
    ++busy_;
    lock.unlock();
    std::optional<std::string> error;
    try {
      writeFile(encoder.encode(*job.pixels), job.file);
    } catch (const std::exception& e) {
      error = e.what();
    }
    lock.lock();
    if (error && !failure_) failure_ = std::move(error);
    spare_.push_back(std::move(job.pixels));
    --busy_;
    changed_.notify_all();
  }
}

}  // namespace preview
