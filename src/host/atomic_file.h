#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/expected.h"

namespace host {

// The system calls of one atomic file replacement, in the order they run.
enum class AtomicWriteStep { Create, Write, SyncFile, Close, Rename, SyncFolder };
const char* atomicWriteStepName(AtomicWriteStep step);

// A test hook called before each step: a non-zero errno value makes that step fail with it
// (EINTR on a write is retried, as a real interrupted write would be).
using AtomicWriteFaultHook = std::function<int(AtomicWriteStep step)>;

// Replaces the content of `path` with `bytes` so that a crash or a kill at any moment leaves
// either the old content or the new one: a temporary file in the same folder is written, flushed
// to disk and renamed over the target, then the folder is flushed. Creates no folders.
//
// The reason, when the new content could not be put in place; the old content then stays and no
// temporary file is left behind. Once the rename has succeeded the new content is in place: a
// failing folder flush after it (some file systems cannot flush folders) is not reported as a
// failure.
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
