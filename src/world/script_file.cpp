#include "world/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cli {

namespace {

engine::Unexpected<engine::Error> failure(std::string message) {
  return engine::Unexpected{engine::Error{std::move(message)}};
}

std::string tooLarge(const std::string& path) {
  return path + " is larger than a script may be (" + std::to_string(kMaxScriptBytes) + " bytes)";
}

// Closes the file however the read ends.
struct OpenFile {
  int fd;
  ~OpenFile() { ::close(fd); }
};

}  // namespace

engine::Expected<std::string> readScriptFile(const std::string& path) {
  // Opened without waiting (a pipe with no writer would block) and checked through the open file,
  // so that what is read is what was checked.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return failure("cannot read " + path + ": " + std::strerror(errno));
  const OpenFile file{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return failure("cannot read " + path + ": " + std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return failure(path + " is not a regular file");
  if (static_cast<std::size_t>(info.st_size) > kMaxScriptBytes) return failure(tooLarge(path));

  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failure("cannot read " + path + ": " + std::strerror(errno));
    if (n == 0) return text;
    // A file that grew since it was checked is still held to the limit.
    if (text.size() + static_cast<std::size_t>(n) > kMaxScriptBytes) return failure(tooLarge(path));
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace cli
