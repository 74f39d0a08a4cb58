// The global operator new and delete of the benchmark binary, counting on one thread at a time.
#include "frame_allocations.h"

#include <cstdlib>
#include <new>

// The replacements below pair malloc with free, which the compiler cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

thread_local bool counting = false;
thread_local long counted = 0;

void* allocate(std::size_t size) {
  if (counting) ++counted;
  return std::malloc(size ? size : 1);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
  if (counting) ++counted;
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a multiple of the alignment.
  return std::aligned_alloc(align, (size + align - 1) / align * align);
}

}  // namespace

namespace bench {

FrameThreadAllocations::FrameThreadAllocations() {
  counted = 0;
  counting = true;
}

FrameThreadAllocations::~FrameThreadAllocations() {
  counting = false;
}

long FrameThreadAllocations::stop() {
  counting = false;
  return counted;
}

}  // namespace bench

void* operator new(std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  if (void* p = allocateAligned(size, alignment)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
