#pragma once

#include <cstdint>

namespace pontelo::gendata {

// splitmix64: a small generator whose sequence is fixed by its seed on every platform and
// compiler, which the standard distributions do not promise.
class Prng final {
public:
  explicit Prng(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  // 0 <= result < bound (bound > 0); the slight bias of a modulo is irrelevant for sample data.
  std::int64_t below(std::int64_t bound) {
    return static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(bound));
  }
  // low <= result <= high
  std::int64_t between(std::int64_t low, std::int64_t high) { return low + below(high - low + 1); }
  bool percent(int chance) { return below(100) < chance; }

private:
  std::uint64_t state_;
};

} // namespace pontelo::gendata
