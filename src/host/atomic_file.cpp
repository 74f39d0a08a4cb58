#include "host/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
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

// The temporary files of a target are hidden siblings that carry their writer's process id:
// ".<name>.tmp-<pid>-XXXXXX". A sweep removes one only when that process is gone, so a save in
// flight in another process on the same folder keeps its file. A name and a liveness check rather
// than a lock: a lock can only be taken once the file exists, which leaves a moment in which a
// sweep would find it unheld. A process id can be reused, which at worst keeps a dead writer's
// file until the next sweep after that; writers in another pid namespace are not told apart.
std::string temporaryPrefix(const Target& target) {
  return "." + target.name + kTemporaryMarker;
}

constexpr std::size_t kUniqueLength = 6;  // mkstemp's "XXXXXX"

// The target's name and the writer's process id of a temporary file's name; nothing for a name
// of another form.
struct TemporaryName {
  std::string target;
  pid_t writer = 0;
};
std::optional<TemporaryName> parseTemporaryName(const std::string& name) {
  const std::size_t marker = name.rfind(kTemporaryMarker);
  if (name.size() < 2 || name[0] != '.' || marker == std::string::npos || marker < 2) {
    return std::nullopt;
  }
  const std::size_t digits = marker + std::strlen(kTemporaryMarker);
  const std::size_t dash = name.find('-', digits);
  if (dash == std::string::npos || dash == digits || name.size() != dash + 1 + kUniqueLength) {
    return std::nullopt;
  }
  long long pid = 0;
  for (std::size_t i = digits; i < dash; ++i) {
    if (name[i] < '0' || name[i] > '9' || pid > 1LL << 32) return std::nullopt;
    pid = pid * 10 + (name[i] - '0');
  }
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return std::nullopt;
  return TemporaryName{name.substr(1, marker - 1), static_cast<pid_t>(pid)};
}

bool processIsGone(pid_t pid) {
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes the temporary files in `folder` of dead writers, of `target` only when given.
std::size_t sweep(const std::string& folder, const std::string* target) {
  std::size_t removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const auto parsed = parseTemporaryName(it->path().filename().string());
    if (!parsed || (target && parsed->target != *target) || !processIsGone(parsed->writer)) {
      continue;
    }
    std::error_code ignored;
    if (std::filesystem::remove(it->path(), ignored)) ++removed;
  }
  return removed;
}

int injected(const AtomicWriteFaultHook& faults, AtomicWriteStep step) {
  return faults ? faults(step) : 0;
}

engine::Unexpected<engine::Error> failure(const char* what, const std::string& path, int err) {
  return engine::Unexpected{
      engine::Error{std::string(what) + " " + path + ": " + std::strerror(err)}};
}

// Runs a step's system call, or fails it with the error the fault hook gives for the step: the
// call's result, with errno set when it failed.
template <class Call>
auto attempt(const AtomicWriteFaultHook& faults, AtomicWriteStep step, Call call)
    -> decltype(call()) {
  if (int err = injected(faults, step)) {
    errno = err;
    return -1;
  }
  return call();
}

// The temporary file of one replacement, beside its target. It is closed and removed when it
// goes, unless it was renamed into the target's place. Each step's failure names the target.
class TemporaryFile {
 public:
  TemporaryFile(const Target& target, const std::string& path, const AtomicWriteFaultHook& faults)
      : target_(target), path_(path), faults_(faults) {}
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Makes the file, private to the user (0600) as mkstemp makes it and as app data is.
  engine::Expected<void> create() {
    std::string name = target_.folder + "/" + temporaryPrefix(target_) +
                       std::to_string(::getpid()) + "-" + std::string(kUniqueLength, 'X');
    std::vector<char> templ(name.begin(), name.end());
    templ.push_back('\0');
    fd_ = attempt(faults_, AtomicWriteStep::Create,
                  [&] { return ::mkostemp(templ.data(), O_CLOEXEC); });
    if (fd_ < 0) return failure("cannot create a temporary file in", target_.folder, errno);
    temporary_.assign(templ.data());
    return {};
  }

  // A replaced file keeps the permissions it had.
  // A link in the file's place is replaced, not written through: what it points to is no file of
  // ours, and its permissions are not taken over.
  void keepPermissions() {
    struct stat old {};
    if (::lstat(path_.c_str(), &old) == 0 && S_ISREG(old.st_mode))
      ::fchmod(fd_, old.st_mode & 07777);
  }

  // The whole size is allocated before the write: a large write then takes a steady time, where
  // allocating as it goes made one in a few take several times as long. Only a reservation: where
  // the file system cannot make one, the write goes on without it and reports what goes wrong.
  void reserve(std::size_t size) {
    if (size > 0) ::fallocate(fd_, 0, 0, static_cast<off_t>(size));
  }

  // Writes all of `bytes`, however many calls that takes.
  engine::Expected<void> write(std::span<const std::uint8_t> bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
      const ssize_t n = attempt(faults_, AtomicWriteStep::Write, [&] {
        return ::write(fd_, bytes.data() + written, bytes.size() - written);
      });
      if (n < 0) {
        if (errno == EINTR) continue;
        return failure("cannot write", path_, errno);
      }
      if (n == 0) return failure("cannot write", path_, EIO);
      written += static_cast<std::size_t>(n);
    }
    return {};
  }

  engine::Expected<void> flush() {
    if (attempt(faults_, AtomicWriteStep::SyncFile, [&] { return ::fsync(fd_); }) != 0) {
      return failure("cannot flush", path_, errno);
    }
    return {};
  }

  // Closes the file; it is closed even when the close reports an error.
  engine::Expected<void> close() {
    int closeResult = -1;
    if (int err = injected(faults_, AtomicWriteStep::Close)) {
      ::close(fd_);
      errno = err;
    } else {
      closeResult = ::close(fd_);
    }
    fd_ = -1;
    if (closeResult != 0) return failure("cannot close", path_, errno);
    return {};
  }

  // Renames the file over the target: from then on it is the target and stays.
  engine::Expected<void> replaceTarget() {
    if (attempt(faults_, AtomicWriteStep::Rename,
                [&] { return ::rename(temporary_.c_str(), path_.c_str()); }) != 0) {
      return failure("cannot replace", path_, errno);
    }
    temporary_.clear();
    return {};
  }

 private:
  const Target& target_;
  const std::string& path_;
  const AtomicWriteFaultHook& faults_;
  int fd_ = -1;
  std::string temporary_;  // empty once the file is the target
};

// Flushing the folder makes the rename itself durable. A folder that cannot be opened cannot be
// flushed either, and is left as it is.
engine::Expected<void> flushFolder(const Target& target, const std::string& path,
                                   const AtomicWriteFaultHook& faults) {
  int folderError = injected(faults, AtomicWriteStep::SyncFolder);
  if (folderError == 0) {
    const int folder = ::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      if (::fsync(folder) != 0) folderError = errno;
      ::close(folder);
    }
  }
  if (folderError != 0 && folderError != EINVAL) {
    return engine::Unexpected{engine::Error{"cannot flush the folder of " + path +
                                            " (the new content is in place but may not " +
                                            "outlast a crash): " + std::strerror(folderError)}};
  }
  return {};
}

}  // namespace

NthCallFault::NthCallFault(int n, int error) : n_(n), error_(error) {}

AtomicWriteFaultHook NthCallFault::hook() const {
  return [n = n_, error = error_, count = count_](AtomicWriteStep step) {
    if (count->calls.fetch_add(1) + 1 != n) return 0;
    count->failedStep.store(static_cast<int>(step));
    return error;
  };
}

std::optional<AtomicWriteStep> NthCallFault::failedStep() const {
  const int step = count_->failedStep.load();
  if (step < 0) return std::nullopt;
  return static_cast<AtomicWriteStep>(step);
}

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
  TemporaryFile file(target, path, faults);
  TRY(file.create());
  file.keepPermissions();
  file.reserve(bytes.size());
  TRY(file.write(bytes));
  TRY(file.flush());
  TRY(file.close());
  TRY(file.replaceTarget());
  // The new content is in place.
  return flushFolder(target, path, faults);
}

engine::Expected<void> writeFileAtomically(const std::string& path, std::string_view text,
                                           const AtomicWriteFaultHook& faults) {
  return writeFileAtomically(
      path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), faults);
}

std::size_t removeStaleTemporaryFiles(const std::string& path) {
  const Target target = splitPath(path);
  return sweep(target.folder, &target.name);
}

std::size_t removeStaleTemporaryFilesIn(const std::string& folder) {
  return sweep(folder, nullptr);
}

}  // namespace host
