#pragma once

// Replaces the global operator new and delete so that a test can count the allocations made
// while counting is on. Include it in exactly one source file of a test binary.
#include <atomic>
#include <cstdlib>
#include <new>

// The replacements below pair malloc with free, which the compiler cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace testsupport {

inline std::atomic<bool> countingAllocations{false};
inline std::atomic<long> allocationCount{0};

// Counts the allocations made between its construction and `stop()`.
class AllocationCount {
 public:
  AllocationCount() {
    allocationCount = 0;
    countingAllocations = true;
  }
  ~AllocationCount() { countingAllocations = false; }
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;

  // Stops counting; answers the allocations counted.
  long stop() {
    countingAllocations = false;
    return allocationCount.load();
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
