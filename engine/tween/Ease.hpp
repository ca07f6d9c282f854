#pragma once
// Easing curves: progress in 0..1 in, eased progress out. Every curve maps 0 to 0 and 1 to 1 exactly;
// the back and elastic families overshoot in between.
#include "engine/data/Codec.hpp"

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The curve at t; t outside 0..1 is clamped.
float evaluateEase(Ease ease, float t);

} // namespace engine

// Scene files name eases as the tweening tools artists know do ("easeOutExpo"); "linear" is plain.
VITRAK_ENUM_NAMES(engine::Ease,
                  {{"linear", 0},         {"easeInQuad", 1},     {"easeOutQuad", 2},     {"easeInOutQuad", 3},
                   {"easeInCubic", 4},    {"easeOutCubic", 5},   {"easeInOutCubic", 6},  {"easeInQuart", 7},
                   {"easeOutQuart", 8},   {"easeInOutQuart", 9}, {"easeInQuint", 10},    {"easeOutQuint", 11},
                   {"easeInOutQuint", 12}, {"easeInSine", 13},   {"easeOutSine", 14},    {"easeInOutSine", 15},
                   {"easeInExpo", 16},    {"easeOutExpo", 17},   {"easeInOutExpo", 18},  {"easeInCirc", 19},
                   {"easeOutCirc", 20},   {"easeInOutCirc", 21}, {"easeInBack", 22},     {"easeOutBack", 23},
                   {"easeInOutBack", 24}, {"easeInElastic", 25}, {"easeOutElastic", 26}, {"easeInOutElastic", 27},
                   {"easeInBounce", 28},  {"easeOutBounce", 29}, {"easeInOutBounce", 30}});
