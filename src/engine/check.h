#pragma once

#include <cstdio>
#include <cstdlib>

// Checks an invariant that guards memory, in every build type: when it does not hold, the
// process writes where and what to standard error and aborts, instead of running on with a
// broken invariant. Bad input is never checked this way; it is reported and handled.
#define ENGINE_CHECK(condition, what)                                                        \
  do {                                                                                       \
    if (!(condition)) [[unlikely]] {                                                         \
      std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", __FILE__, __LINE__, #condition, \
                   what);                                                                    \
      std::abort();                                                                          \
    }                                                                                        \
  } while (false)
