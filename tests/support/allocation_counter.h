#pragma once

// Replaces the global operator new and delete so that a test can count the allocations its own
// thread makes while counting is on. Include it in exactly one source file of a test binary.
//
// Only the counting thread counts: the frame loop runs on it, while other threads (the save queue
// writing preferences, a loopback server) allocate as they must, and counting them would make the
// result depend on how the threads happen to interleave.
#include <cstdlib>
#include <new>

// The replacements below pair malloc with free, which the compiler cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace testsupport {

inline constinit thread_local bool countingAllocations = false;
inline constinit thread_local long allocationCount = 0;

// Counts the allocations the constructing thread makes between its construction and `stop()`.
class AllocationCount {
 public:
  AllocationCount() {
    allocationCount = 0;
    countingAllocations = true;
  }
  ~AllocationCount() { countingAllocations = false; }
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;

  // Stops counting; answers the allocations counted. Call it on the constructing thread.
  long stop() {
    countingAllocations = false;
    return allocationCount;
  }
};

}  // namespace testsupport

void* operator new(std::size_t size) {
  if (testsupport::countingAllocations) ++testsupport::allocationCount;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
