#pragma once

#include <cstdint>
#include <random>

namespace engine {

// Uniform random integers, one generator per runtime so that a seeded run repeats itself.
class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}

  // A uniform k with 0 <= k < n; n must be positive.
  int range(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace engine
