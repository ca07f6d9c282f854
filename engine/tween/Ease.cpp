/*
 * Turns linear progress into eased progress through small stateless functions, one or more per
 * curve family, chosen by evaluateEase. It settles t at or beyond either end itself, so the
 * helpers are reached only with t strictly between 0 and 1. An out curve is its in curve turned
 * about, 1 - in(1 - t), and an in-out curve joins two half-height pieces that meet at 0.5.
 */
#include "engine/tween/Ease.hpp"

#include <cmath>

#include "engine/core/Mathf.hpp"

namespace engine {

namespace {

// Sets the overshoot: with this value inBack dips to about -0.1 near t = 0.42 before rising.
constexpr float kBack = 1.70158f;
// Larger because each half of inOutBack is drawn at half height; the dip still comes out at about
// 0.1.
constexpr float kBackInOut = kBack * 1.525f;
// Angle per unit of 10t, so one swing lasts 0.3 of the tween; kElasticInOut goes with 20t and
// gives 0.225.
constexpr float kElastic = 2.0f * Mathf::PI / 3.0f;
constexpr float kElasticInOut = 2.0f * Mathf::PI / 4.5f;

float power(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}
float inPower(float t, int n) { return power(t, n); }
float outPower(float t, int n) { return 1.0f - power(1.0f - t, n); }
float inOutPower(float t, int n) {
    return t < 0.5f ? power(2.0f, n - 1) * power(t, n) : 1.0f - power(-2.0f * t + 2.0f, n) * 0.5f;
}

// The formula alone would give 2^-10 at 0, hence the test.
float inExpo(float t) { return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f); }
// Exactly 1 at the end, so a tween lands on its target rather than 2^-10 short of it.
float outExpo(float t) { return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t); }
float inOutExpo(float t) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
}

float inCirc(float t) { return 1.0f - std::sqrt(1.0f - t * t); }
float outCirc(float t) { return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f)); }
float inOutCirc(float t) {
    return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                    : (std::sqrt(1.0f - power(-2.0f * t + 2.0f, 2)) + 1.0f) * 0.5f;
}

float inBack(float t) { return (kBack + 1.0f) * t * t * t - kBack * t * t; }
float outBack(float t) {
    float u = t - 1.0f;
    return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
}
float inOutBack(float t) {
    if (t < 0.5f) return (4.0f * t * t * ((kBackInOut + 1.0f) * 2.0f * t - kBackInOut)) * 0.5f;
    float u = 2.0f * t - 2.0f;
    return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) * 0.5f;
}

float inElastic(float t) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    // The 10.75 offset puts the sine at -1 when t = 1, so the negated product arrives at 1 instead
    // of stopping mid-swing.
    return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElastic);
}
float outElastic(float t) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * kElastic) + 1.0f;
}
float inOutElastic(float t) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    // The 11.125 offset makes the sine -1 at t = 0.5, where both branches then give 0.5.
    float s = std::sin((20.0f * t - 11.125f) * kElasticInOut);
    return t < 0.5f ? -(std::exp2(20.0f * t - 10.0f) * s) * 0.5f : std::exp2(-20.0f * t + 10.0f) * s * 0.5f + 1.0f;
}

// Four parabolas of equal curvature that meet at height 1, near t = 0.364, 0.727 and 0.909. Each
// later branch shifts t to its own lowest point, and the added constant is the height there: t =
// 0.5 becomes about -0.045 and gives 0.0156 + 0.75 = 0.766.
float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
float inBounce(float t) { return 1.0f - outBounce(1.0f - t); }
float inOutBounce(float t) {
    return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) * 0.5f : (1.0f + outBounce(2.0f * t - 1.0f)) * 0.5f;
}

} // namespace

// The first test is written as a negation so that a NaN t also gives 0 instead of running through
// the curves.
float evaluateEase(Ease ease, float t) {
    // The ends are pinned so that rounding inside a curve never leaves a tween short of its target.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return inPower(t, 2);
    case Ease::OutQuad: return outPower(t, 2);
    case Ease::InOutQuad: return inOutPower(t, 2);
    case Ease::InCubic: return inPower(t, 3);
    case Ease::OutCubic: return outPower(t, 3);
    case Ease::InOutCubic: return inOutPower(t, 3);
    case Ease::InQuart: return inPower(t, 4);
    case Ease::OutQuart: return outPower(t, 4);
    case Ease::InOutQuart: return inOutPower(t, 4);
    case Ease::InQuint: return inPower(t, 5);
    case Ease::OutQuint: return outPower(t, 5);
    case Ease::InOutQuint: return inOutPower(t, 5);
    case Ease::InSine: return 1.0f - std::cos(t * Mathf::PI * 0.5f);
    case Ease::OutSine: return std::sin(t * Mathf::PI * 0.5f);
    case Ease::InOutSine: return -(std::cos(Mathf::PI * t) - 1.0f) * 0.5f;
    case Ease::InExpo: return inExpo(t);
    case Ease::OutExpo: return outExpo(t);
    case Ease::InOutExpo: return inOutExpo(t);
    case Ease::InCirc: return inCirc(t);
    case Ease::OutCirc: return outCirc(t);
    case Ease::InOutCirc: return inOutCirc(t);
    case Ease::InBack: return inBack(t);
    case Ease::OutBack: return outBack(t);
    case Ease::InOutBack: return inOutBack(t);
    case Ease::InElastic: return inElastic(t);
    case Ease::OutElastic: return outElastic(t);
    case Ease::InOutElastic: return inOutElastic(t);
    case Ease::InBounce: return inBounce(t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce: return inOutBounce(t);
    }
    // Reached only by a value outside the named eases, such as one cast from an integer; it is
    // treated as linear.
    return t;
}

} // namespace engine
