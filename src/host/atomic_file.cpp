#include "host/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace host {
namespace {

constexpr const char* kTemporaryMarker = ".tmp-";

struct Target {
  std::string folder;  // "." for a bare file name
  std::string name;
};

Target splitPath(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The temporary files of a target are hidden siblings: ".<name>.tmp-XXXXXX".
std::string temporaryPrefix(const Target& target) {
  return "." + target.name + kTemporaryMarker;
}

int injected(const AtomicWriteFaultHook& faults, AtomicWriteStep step) {
  return faults ? faults(step) : 0;
}

engine::Unexpected<engine::Error> failure(const char* what, const std::string& path, int err) {
  return engine::Unexpected{
      engine::Error{std::string(what) + " " + path + ": " + std::strerror(err)}};
}

}  // namespace

const char* atomicWriteStepName(AtomicWriteStep step) {
  switch (step) {
    case AtomicWriteStep::Create:
      return "create";
    case AtomicWriteStep::Write:
      return "write";
    case AtomicWriteStep::SyncFile:
      return "sync-file";
    case AtomicWriteStep::Close:
      return "close";
    case AtomicWriteStep::Rename:
      return "rename";
    case AtomicWriteStep::SyncFolder:
      return "sync-folder";
  }
  return "unknown";
}

engine::Expected<void> writeFileAtomically(const std::string& path,
                                           std::span<const std::uint8_t> bytes,
                                           const AtomicWriteFaultHook& faults) {
  const Target target = splitPath(path);
  if (target.name.empty()) {
    return engine::Unexpected{engine::Error{"cannot write " + path + ": not a file name"}};
  }

  std::string temporary = target.folder + "/" + temporaryPrefix(target) + "XXXXXX";
  std::vector<char> templ(temporary.begin(), temporary.end());
  templ.push_back('\0');
  int fd = -1;
  if (int err = injected(faults, AtomicWriteStep::Create)) {
    errno = err;
  } else {
    fd = ::mkostemp(templ.data(), O_CLOEXEC);
  }
  if (fd < 0) return failure("cannot create a temporary file in", target.folder, errno);
  temporary.assign(templ.data());

  auto abandon = [&](const char* what, int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    return failure(what, path, err);
  };

  // mkstemp makes the file private to the user (0600), as app data is; a replaced file keeps the
  // permissions it had.
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);

  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = -1;
    if (int err = injected(faults, AtomicWriteStep::Write)) {
      errno = err;
    } else {
      n = ::write(fd, bytes.data() + written, bytes.size() - written);
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon("cannot write", errno);
    }
    if (n == 0) return abandon("cannot write", EIO);
    written += static_cast<std::size_t>(n);
  }

  int syncResult = -1;
  if (int err = injected(faults, AtomicWriteStep::SyncFile)) {
    errno = err;
  } else {
    syncResult = ::fsync(fd);
  }
  if (syncResult != 0) return abandon("cannot flush", errno);

  int closeResult = -1;
  if (int err = injected(faults, AtomicWriteStep::Close)) {
    ::close(fd);
    errno = err;
  } else {
    closeResult = ::close(fd);
  }
  fd = -1;
  if (closeResult != 0) return abandon("cannot close", errno);

  int renameResult = -1;
  if (int err = injected(faults, AtomicWriteStep::Rename)) {
    errno = err;
  } else {
    renameResult = ::rename(temporary.c_str(), path.c_str());
  }
  if (renameResult != 0) return abandon("cannot replace", errno);

  // The new content is in place; flushing the folder makes the rename itself durable.
  if (injected(faults, AtomicWriteStep::SyncFolder) == 0) {
    const int folder = ::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      ::fsync(folder);
      ::close(folder);
    }
  }
  return {};
}

engine::Expected<void> writeFileAtomically(const std::string& path, std::string_view text,
                                           const AtomicWriteFaultHook& faults) {
  return writeFileAtomically(
      path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), faults);
}

std::size_t removeStaleTemporaryFiles(const std::string& path) {
  const Target target = splitPath(path);
  const std::string prefix = temporaryPrefix(target);
  std::size_t removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(target.folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
      std::error_code ignored;
      if (std::filesystem::remove(it->path(), ignored)) ++removed;
    }
  }
  return removed;
}

}  // namespace host
