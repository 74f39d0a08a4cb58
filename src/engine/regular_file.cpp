#include "engine/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>

namespace engine {

namespace {

// Large reads: few system calls, and no bigger than the kernel hands over in one anyway.
constexpr std::size_t kReadSize = std::size_t{1} << 30;
// Room added when a file grew after its size was taken.
constexpr std::size_t kGrowth = std::size_t{1} << 20;

Unexpected<FileError> failure(FileFailure kind, std::string message) {
  return Unexpected{FileError{kind, std::move(message)}};
}

Unexpected<FileError> systemFailure(const std::string& path, int err) {
  if (err == ENOENT || err == ENOTDIR) return failure(FileFailure::Missing, path + " is missing");
  // A socket cannot be opened at all.
  if (err == ENXIO) return failure(FileFailure::NotAFile, path + " is not a regular file");
  return failure(FileFailure::Unreadable, "cannot read " + path + ": " + std::strerror(err));
}

Unexpected<FileError> tooLarge(const std::string& path, std::size_t limit) {
  return failure(FileFailure::TooLarge,
                 path + " is larger than its limit of " + std::to_string(limit) + " bytes");
}

// Closes the file however the read ends.
struct OpenFile {
  int fd;
  ~OpenFile() { ::close(fd); }
};

}  // namespace

Expected<void, FileError> readRegularFileInto(
    const std::string& path, std::size_t limit,
    const std::function<std::uint8_t*(std::size_t)>& resize) {
  // Checked through the open file, so that what is read is what was checked.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return systemFailure(path, errno);
  const OpenFile file{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return systemFailure(path, errno);
  if (!S_ISREG(info.st_mode)) {
    return failure(FileFailure::NotAFile, path + " is not a regular file");
  }
  if (static_cast<std::uint64_t>(info.st_size) > limit) return tooLarge(path, limit);

  const auto sized = [&](std::size_t n) -> Expected<std::uint8_t*, FileError> {
    try {
      return resize(n);
    } catch (const std::bad_alloc&) {
      return failure(FileFailure::NoMemory, "no memory to hold " + path);
    }
  };
  // One buffer of the size the file has; a file that changes meanwhile is read to its end.
  std::size_t size = static_cast<std::size_t>(info.st_size);
  std::uint8_t* data = TRY(sized(size));
  std::size_t done = 0;
  for (;;) {
    if (done == size) {
      // At the stated size: one more byte tells whether the file ends here.
      std::uint8_t probe = 0;
      const ssize_t n = ::read(fd, &probe, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return systemFailure(path, errno);
      if (n == 0) return {};
      if (size >= limit) return tooLarge(path, limit);
      size = std::min(limit, size + kGrowth);
      data = TRY(sized(size));
      data[done++] = probe;
      continue;
    }
    const ssize_t n = ::read(fd, data + done, std::min(kReadSize, size - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return systemFailure(path, errno);
    if (n == 0) {
      // The file shrank: what was there is all of it.
      TRY(sized(done));
      return {};
    }
    done += static_cast<std::size_t>(n);
  }
}

Expected<std::uint64_t, FileError> regularFileSize(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return systemFailure(path, errno);
  if (!S_ISREG(info.st_mode)) {
    return failure(FileFailure::NotAFile, path + " is not a regular file");
  }
  return static_cast<std::uint64_t>(info.st_size);
}

std::vector<std::string> regularFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code unknown;
    if (it->is_regular_file(unknown)) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace engine
