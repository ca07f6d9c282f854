/*
 * Draws numbers, ranges and points from one shared generator. Each draw advances the same state,
 * so a repeatable run needs the same seed and the same order of calls.
 */
#include "engine/core/Random.hpp"

#include <cmath>

namespace engine {

// PCG32 (XSH RR): small, fast and well distributed.
uint32_t Random::Generator::next() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by rot; the mask keeps the left shift below 32 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

void Random::Generator::seed_(uint64_t seed) {
    state_ = 0;
    // The increment must be odd for the generator to reach its full period.
    inc_ = (seed << 1u) | 1u;
    next();
    state_ += seed;
    next();
}

Random::Generator& Random::global() {
    // Without initState, every run starts from this same seed.
    static Generator g{static_cast<uint64_t>(0x5EED)};
    return g;
}

void Random::initState(uint64_t seed) { global().seed_(seed); }

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the span of two ints can overflow an int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    uint64_t limit = (0x100000000ULL / span) * span;
    uint64_t r;
    do {
        r = global().next();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(r % span));
}

float Random::value() { return static_cast<float>(global().next() / 4294967295.0); }

float Random::range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        // Braces fix the evaluation order, x before y.
        Vector2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 p = insideUnitSphere();
        // Points too near the centre have no dependable direction.
        if (p.sqrMagnitude() > 1e-6f) return p.normalized();
    }
}

} // namespace engine
