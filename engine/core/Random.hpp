#pragma once
// The game's one random source. The generator and every conversion are our own, so a seeded run
// repeats exactly on every platform and standard library.
#include <cstdint>

#include "engine/core/Vector.hpp"

namespace engine {

class Random {
public:
    static void initState(uint64_t seed);
    // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float value();
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();

    // The generator itself, usable as an instance for code that wants its own stream.
    class Generator {
    public:
        explicit Generator(uint64_t seed = 0x5EED) { seed_(seed); }
        uint32_t next();
        void seed_(uint64_t seed);

    private:
        uint64_t state_ = 0;
        uint64_t inc_ = 0;
    };

private:
    static Generator& global();
};

} // namespace engine
