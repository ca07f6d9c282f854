/*
 * Builds, converts and blends rotations stored as quaternions. The constructors go through
 * angleAxis or a rotation matrix, and the blends normalize their result so that rounding does not
 * build up. Because q and -q are the same rotation, the code that measures or blends first picks
 * the sign that gives the shorter way. Degenerate input, such as a zero axis or zero forward,
 * yields identity rather than NaN.
 */
#include "engine/core/Quaternion.hpp"

#include <cmath>

namespace engine {

Quaternion Quaternion::angleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    // normalized() returns exactly zero for a vector too short to have a direction, so this
    // comparison is reliable.
    if (n.sqrMagnitude() == 0.0f) return identity();
    // A quaternion stores half the angle: 90 degrees about up gives roughly (0, 0.707, 0, 0.707).
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::euler(float ex, float ey, float ez) {
    return angleAxis(ey, Vector3::up()) * angleAxis(ex, Vector3::right()) * angleAxis(ez, Vector3::forward());
}

Vector3 Quaternion::eulerAngles() const {
    // The matrix formulas below hold only for unit length.
    Quaternion q = normalized();
    // Elements of the rotation matrix M = Ry * Rx * Rz that the angles are read from.
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    // m12 is -sin(pitch). Rounding can push it just past 1, where asin returns NaN.
    float sx = Mathf::clamp(-m12, -1.0f, 1.0f);
    float ax, ay, az;
    // Away from the poles, both arguments of each atan2 carry the same factor cos(pitch), which
    // cancels. Within about 0.26 degrees of straight up or down that factor nears zero and the
    // ratios lose their meaning.
    if (std::fabs(sx) < 0.99999f) {
        float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        ax = std::asin(sx);
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: roll and yaw share an axis, so roll is folded into yaw.
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        ax = sx > 0 ? Mathf::PI * 0.5f : -Mathf::PI * 0.5f;
        // Looking down, this yields yaw minus roll, and looking up, yaw plus roll: euler(90, 30,
        // 10) reads back as (90, 20, 0), the same rotation.
        ay = std::atan2(-m20, m00);
        az = 0.0f;
    }
    auto wrap = [](float radians) {
        // Negative angles come out wrapped, so a pitch of -30 reads as 330.
        float d = Mathf::normalizeAngle(radians * Mathf::Rad2Deg);
        // Values a hair under 360 print and compare as 0.
        return d > 359.9999f ? 0.0f : d;
    };
    return {wrap(ax), wrap(ay), wrap(az)};
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

void Quaternion::toAngleAxis(float& degrees, Vector3& axis) const {
    Quaternion q = normalized();
    // Flipping the sign keeps the rotation and brings the angle into 0 to 180.
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
    float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
    degrees = 2.0f * std::acos(Mathf::clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    // s is the sine of the half angle. Near zero rotation it cannot be divided by and the axis is
    // arbitrary, so right stands in.
    axis = s < 1e-6f ? Vector3::right() : Vector3{q.x / s, q.y / s, q.z / s};
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    Vector3 r = Vector3::cross(up, f);
    if (r.sqrMagnitude() < 1e-10f) {
        // Forward parallel to up: any perpendicular right vector will do.
        r = Vector3::cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::forward(), f);
    }
    r = r.normalized();
    // Already unit length, since f and r are perpendicular unit vectors.
    Vector3 u = Vector3::cross(f, r);
    // Columns of the rotation matrix are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch solves first for a component that is well away from zero, making s four times
    // that component, because the others are divided by s. A half turn about Y has trace -1 and
    // m11 = 1, so the third branch gives s = 4 and y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::dot(a, b);
    if (d > 0.999999f) return identity();
    // For opposite vectors the cross product and 1 + d both vanish, so this makes a half turn
    // about any perpendicular axis. Up replaces right when a lies along X.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::cross(Vector3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::cross(a, b);
    // The cross product has length sin(angle) and 1 + d is 1 + cos(angle), whose ratio is the
    // tangent of the half angle, so normalizing gives the rotation without trigonometry.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::slerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = dot(a, b);
    // A negative dot means the long way round; negating b keeps its rotation and shortens the
    // path.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Close rotations make sin(theta) too small to divide by, and a straight blend is nearly
    // identical there.
    if (d > 0.9995f) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) { return slerpUnclamped(a, b, Mathf::clamp01(t)); }

Quaternion Quaternion::lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::clamp01(t);
    if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

float Quaternion::angle(Quaternion a, Quaternion b) {
    float d = std::fabs(dot(a.normalized(), b.normalized()));
    // Differences below about 0.16 degrees are reported as 0, which makes rotateTowards finish on
    // its target.
    return d > 0.999999f ? 0.0f : 2.0f * std::acos(std::min(d, 1.0f)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::rotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float a = angle(from, to);
    if (a == 0.0f) return to;
    // The angle limit becomes a fraction: 30 degrees of a 90 degree gap is t = 1/3. Capping at 1
    // prevents overshoot.
    return slerpUnclamped(from, to, std::min(1.0f, maxDegrees / a));
}

} // namespace engine
