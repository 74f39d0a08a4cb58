#pragma once

#include <gtest/gtest.h>

namespace testsupport {

// Death tests in the "threadsafe" style, which run the test binary again for each one, except
// in a build whose tests run under a user-mode emulator (a build for a phone's CPU, run by qemu):
// there the binary cannot run itself again, since the emulator runs only the program it started
// and an exec of a binary for another CPU fails with "Exec format error". There a death test
// forks without an exec ("fast"), which is sound while the test runs no other thread.
// tests/CMakeLists.txt defines COMPANION_TESTS_UNDER_EMULATOR in such a build.
inline void useThreadsafeDeathTests() {
#ifdef COMPANION_TESTS_UNDER_EMULATOR
  GTEST_FLAG_SET(death_test_style, "fast");
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
#endif
}

}  // namespace testsupport
