#include "host/background_file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace host {

namespace {

// Large reads: few system calls, and no bigger than the kernel hands over in one anyway.
constexpr std::size_t kReadSize = std::size_t{1} << 30;
// Room added when a file grew after its size was taken.
constexpr std::size_t kGrowth = std::size_t{1} << 20;

}  // namespace

std::optional<platform::Bytes> readWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  // One buffer of the size the file has; a file that changes meanwhile is read to its end.
  platform::Bytes bytes(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  for (;;) {
    if (done == bytes.size()) {
      // At the stated size: one more byte tells whether the file ends here.
      std::uint8_t probe = 0;
      const ssize_t n = ::read(fd, &probe, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      if (n == 0) {
        ::close(fd);
        return bytes;
      }
      bytes.resize(bytes.size() + kGrowth);
      bytes[done++] = probe;
      continue;
    }
    const std::size_t want = std::min(kReadSize, bytes.size() - done);
    const ssize_t n = ::read(fd, bytes.data() + done, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    if (n == 0) {
      // The file shrank: what was there is all of it.
      bytes.resize(done);
      ::close(fd);
      return bytes;
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return std::nullopt;
}

struct BackgroundFileRead::State {
  std::string path;
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::optional<platform::Bytes> bytes;

  void run() {
    auto read = readWholeFile(path);
    std::lock_guard lock(mutex);
    bytes = std::move(read);
    done = true;
    finished.notify_all();
  }
};

BackgroundFileRead::BackgroundFileRead(std::string path) : state_(std::make_shared<State>()) {
  state_->path = std::move(path);
  try {
    std::thread([state = state_] { state->run(); }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the read happens here, now.
    state_->run();
  }
}

BackgroundFileRead::~BackgroundFileRead() = default;

void BackgroundFileRead::wait() const {
  std::unique_lock lock(state_->mutex);
  state_->finished.wait(lock, [&] { return state_->done; });
}

std::optional<platform::Bytes> BackgroundFileRead::take() {
  std::unique_lock lock(state_->mutex);
  state_->finished.wait(lock, [&] { return state_->done; });
  return std::move(state_->bytes);
}

}  // namespace host
