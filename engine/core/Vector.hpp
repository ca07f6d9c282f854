/*
 * Small float vectors passed and returned by value, with the arithmetic that the rotation, ray and
 * random code builds on. The compound operators reuse the binary ones, so each formula is written
 * once. Functions that divide by a length check for a tiny one first and return a defined result,
 * which callers rely on to detect degenerate input. Y is up and +Z is forward.
 */
#pragma once
#include <cmath>
#include <ostream>

#include "engine/core/Mathf.hpp"

namespace engine {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 right() { return {1, 0}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    Vector2& operator*=(float s) { return *this = *this * s; }
    // Exact comparison of each component, with no tolerance, so results of rounding arithmetic may
    // differ from the value expected.
    constexpr bool operator==(const Vector2&) const = default;

    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Skips the square root; compare it with a squared distance, as the random code does with a
    // radius of 1.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const {
        float m = magnitude();
        // A vector no longer than 1e-5 becomes exactly zero instead of being blown up from
        // rounding noise.
        return m > 1e-5f ? *this / m : zero();
    }
    static constexpr float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static Vector2 lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * Mathf::clamp01(t); }
    // Multiplies component by component, unlike dot, which sums the products.
    static Vector2 scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
};
// Allows the scalar on the left as well.
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Implicit on purpose of use: a Vector2 can be passed wherever a Vector3 is expected, with z
    // set to 0.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vector3&) const = default;
    // There is no range check: 0 is x, 1 is y, and any other index gives z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const {
        float m = magnitude();
        // Exactly zero for a tiny vector, which angleAxis and lookRotation test for before they
        // build a rotation.
        return m > 1e-5f ? *this / m : zero();
    }
    constexpr Vector2 xy() const { return {x, y}; }

    static constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vector3 cross(Vector3 a, Vector3 b) {
        // Order matters, as swapping the arguments flips the sign. Right cross up gives forward:
        // (1, 0, 0) and (0, 1, 0) make (0, 0, 1).
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static Vector3 lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Mathf::clamp01(t); }
    // A t outside 0 to 1 extrapolates: 1.5 lands half the distance beyond b.
    static constexpr Vector3 lerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Works per component, so the result may equal neither input. If one component is NaN, fmin
    // returns the other.
    static Vector3 min(Vector3 a, Vector3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
    static Vector3 max(Vector3 a, Vector3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }
    static Vector3 moveTowards(Vector3 current, Vector3 target, float maxDelta) {
        Vector3 d = target - current;
        float m = d.magnitude();
        // Returning target itself avoids overshoot, and the second test prevents a division by
        // zero when the points coincide and maxDelta is negative.
        if (m <= maxDelta || m < 1e-9f) return target;
        // Scales the unit direction: from the origin towards (3, 4, 0) with maxDelta 2.5, m is 5
        // and the result is (1.5, 2, 0).
        return current + d / m * maxDelta;
    }
    static Vector3 project(Vector3 v, Vector3 onNormal) {
        float s = dot(onNormal, onNormal);
        // Dividing by the squared length means onNormal need not be unit: (3, 4, 0) onto (2, 0, 0)
        // is 6 / 4 times the normal, or (3, 0, 0). A near-zero normal gives zero.
        return s < 1e-12f ? zero() : onNormal * (dot(v, onNormal) / s);
    }
    // Removes the part along the normal, leaving (0, 4, 0) in that same example. With a near-zero
    // normal v comes back unchanged.
    static Vector3 projectOnPlane(Vector3 v, Vector3 planeNormal) { return v - project(v, planeNormal); }
    // Unsigned angle in degrees.
    static float angle(Vector3 a, Vector3 b) {
        // One square root of the product gives both lengths multiplied, so the inputs need not be
        // normalized.
        float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        // A zero vector has no direction, so the angle is reported as 0.
        if (d < 1e-15f) return 0.0f;
        // Rounding can push the cosine of parallel vectors slightly past 1, where acos returns
        // NaN.
        return std::acos(Mathf::clamp(dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // The normal must be unit length, or the correction is scaled wrongly. With up as the normal,
    // (1, -1, 0) has dot -1 and becomes (1, 1, 0).
    static Vector3 reflect(Vector3 dir, Vector3 normal) { return dir - normal * (2.0f * dot(dir, normal)); }
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// Four independent components: w takes part in the arithmetic and in dot like the rest.
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr bool operator==(const Vector4&) const = default;
    static constexpr float dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
};

// These print as "(x, y)" using the stream's current precision, which also lets the variadic log
// helpers take vectors directly.
inline std::ostream& operator<<(std::ostream& o, Vector2 v) { return o << '(' << v.x << ", " << v.y << ')'; }
inline std::ostream& operator<<(std::ostream& o, Vector3 v) {
    return o << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
inline std::ostream& operator<<(std::ostream& o, Vector4 v) {
    return o << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}

} // namespace engine
