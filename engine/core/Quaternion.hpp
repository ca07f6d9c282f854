#pragma once
// Rotations. Left-handed, Y up, +Z forward. euler(x, y, z) turns about Z first, then X, then Y
// (q = Qy * Qx * Qz), so a positive yaw turns right seen from above and a positive pitch looks down.
#include <ostream>

#include "engine/core/Vector.hpp"

namespace engine {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    static Quaternion angleAxis(float degrees, Vector3 axis);
    static Quaternion euler(float x, float y, float z);
    static Quaternion euler(Vector3 e) { return euler(e.x, e.y, e.z); }
    // Rotation whose +Z looks along forward with +Y as close to up as possible.
    static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion fromToRotation(Vector3 from, Vector3 to);
    static Quaternion slerp(Quaternion a, Quaternion b, float t);
    static Quaternion slerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion lerp(Quaternion a, Quaternion b, float t);
    static Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegrees);
    static Quaternion inverse(Quaternion q) { return q.inverse(); }
    static float dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations.
    static float angle(Quaternion a, Quaternion b);

    // Every component in [0, 360); x from the (-90, 90] branch.
    Vector3 eulerAngles() const;
    Quaternion inverse() const { return {-x, -y, -z, w}; }
    Quaternion normalized() const;
    void toAngleAxis(float& degrees, Vector3& axis) const;

    constexpr Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Quaternion& operator*=(Quaternion o) { return *this = *this * o; }
    constexpr Vector3 operator*(Vector3 v) const {
        // v' = q v q^-1, expanded.
        Vector3 u{x, y, z};
        Vector3 t = Vector3::cross(u, v) * 2.0f;
        return v + t * w + Vector3::cross(u, t);
    }
    constexpr bool operator==(const Quaternion&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, Quaternion q) {
    return o << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

} // namespace engine
