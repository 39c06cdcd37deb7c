#include "engine/tasks/Random.h"

namespace kap {

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    std::uniform_int_distribution<long long> d(minInclusive, static_cast<long long>(maxExclusive) - 1);
    return static_cast<int>(d(gen_));
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive)
        return minInclusive;
    // Drawn on a grid that reaches both ends, so the upper bound can come up.
    constexpr std::uint64_t kSteps = (1u << 24);
    std::uniform_int_distribution<std::uint64_t> d(0, kSteps);
    double t = static_cast<double>(d(gen_)) / static_cast<double>(kSteps);
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * t);
}

} // namespace kap
