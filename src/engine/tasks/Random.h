#pragma once
// The one seeded random number generator of the program.

#include <cstdint>
#include <random>

namespace kap {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
    void Seed(std::uint64_t seed) { gen_.seed(seed); }
    // An integer from minInclusive up to but excluding maxExclusive; min when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // A float from min to max, both included.
    float Range(float minInclusive, float maxInclusive);
    // A float from 0 to 1, both included.
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937_64 gen_;
};

} // namespace kap
