#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <fstream>
#include <string>

// Sanitizers reserve vast address space of their own, so tests that limit it are left out.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define COMPANION_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define COMPANION_UNDER_SANITIZER 1
#endif
#endif
#ifndef COMPANION_UNDER_SANITIZER
#define COMPANION_UNDER_SANITIZER 0
#endif

namespace testsupport {

// Lets the process map at most `bytes` more than it has mapped now.
[[maybe_unused]] inline void limitAddressSpaceGrowth(std::size_t bytes) {
  std::ifstream status("/proc/self/status");
  std::size_t mappedKiB = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmSize:", 0) == 0) mappedKiB = std::stoul(line.substr(7));
  }
  const rlimit limit{mappedKiB * 1024 + bytes, RLIM_INFINITY};
  ::setrlimit(RLIMIT_AS, &limit);
}

}  // namespace testsupport
