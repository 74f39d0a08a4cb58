#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/expected.h"

namespace host {

// The system calls of one atomic file replacement, in the order they run.
enum class AtomicWriteStep { Create, Write, SyncFile, Close, Rename, SyncFolder };
const char* atomicWriteStepName(AtomicWriteStep step);

// The seam under every system call of a replacement: called before each step (each write call
// of a file written in several), a non-zero errno value makes that call fail with it instead of
// running (EINTR on a write is retried, as a real interrupted write would be).
using AtomicWriteFaultHook = std::function<int(AtomicWriteStep step)>;

// A fault for the seam: the `n`-th call (from 1) of all the replacements made through the hook
// and its copies fails with `error`; every other call runs. A test runs it for n = 1, 2, ... until
// the writes it makes no longer reach the n-th call.
class NthCallFault {
 public:
  NthCallFault(int n, int error);
  // The hook to give the writer; its copies count the same calls (a save queue takes a copy).
  AtomicWriteFaultHook hook() const;
  // The step whose call failed; nothing while the n-th call has not been made.
  std::optional<AtomicWriteStep> failedStep() const;

 private:
  struct Count {
    std::atomic<int> calls{0};
    std::atomic<int> failedStep{-1};
  };
  int n_;
  int error_;
  std::shared_ptr<Count> count_ = std::make_shared<Count>();
};

// Replaces the content of `path` with `bytes` so that a crash or a kill at any moment leaves
// either the old content or the new one: a temporary file in the same folder is written, flushed
// to disk and renamed over the target, then the folder is flushed. Creates no folders. A replaced
// file keeps its permissions; a new one, or one that replaces a link (the link goes, its target
// stays as it was), is private to the user (0600).
//
// The reason, when the new content could not be put in place; the old content then stays and no
// temporary file is left behind. Once the rename has succeeded the new content is in place; a
// folder flush that fails after it is still reported, for the replacement may not outlast a crash
// (except where the file system cannot flush folders at all and says EINVAL).
engine::Expected<void> writeFileAtomically(const std::string& path,
                                           std::span<const std::uint8_t> bytes,
                                           const AtomicWriteFaultHook& faults = {});
engine::Expected<void> writeFileAtomically(const std::string& path, std::string_view text,
                                           const AtomicWriteFaultHook& faults = {});

// Removes the temporary files that interrupted replacements of `path` left in its folder, and
// only those: a file another live process (or this one) is writing stays. Returns how many were
// removed.
std::size_t removeStaleTemporaryFiles(const std::string& path);
// The same for the temporary files of every target in `folder`.
std::size_t removeStaleTemporaryFilesIn(const std::string& folder);

}  // namespace host
