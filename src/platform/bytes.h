#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// The allocator of Bytes, for buffers that a read fills:
// - a new element is left as it comes (resize() does not zero what the read overwrites next,
//   which would touch every page of a large buffer once more);
// - a buffer of a megabyte or more takes whole pages of its own, handed back to the system when
//   it goes, and asks for large pages: the kernel copies a file into page-aligned memory several
//   times faster than into memory a few bytes off, and a large page is one fault where small ones
//   are hundreds.
template <class T>
class BufferAllocator {
 public:
  using value_type = T;
  static constexpr std::size_t kOwnPagesFrom = std::size_t{1} << 20;

  BufferAllocator() = default;
  template <class U>
  BufferAllocator(const BufferAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kOwnPagesFrom) return static_cast<T*>(::operator new(bytes));
    void* pages =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    // Only advice: without large pages the buffer works as well.
    ::madvise(pages, bytes, MADV_HUGEPAGE);
    return static_cast<T*>(pages);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kOwnPagesFrom) {
      ::operator delete(p);
    } else {
      ::munmap(p, bytes);
    }
  }

  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }

  friend bool operator==(const BufferAllocator&, const BufferAllocator&) { return true; }
};

// Bytes as the HTTP client answers them and the storage writes them.
using Bytes = std::vector<std::uint8_t, BufferAllocator<std::uint8_t>>;

}  // namespace platform
