/*
 * Moves boxes between spaces and tests them against the six planes of a view. The test is
 * conservative: a box outside near a corner of the frustum may still pass, but one that is partly
 * inside is not rejected.
 */
#include "engine/render/Frustum.hpp"

#include <cmath>

namespace engine {

Bounds Bounds::transformed(const Matrix4& m) const {
    // Arvo's method: the new extents are the absolute matrix times the old ones.
    Vector3 c = m.multiplyPoint3x4(center());
    Vector3 e = extents();
    Vector3 ne;
    for (int row = 0; row < 3; ++row)
        ne[row] = std::fabs(m.at(row, 0)) * e.x + std::fabs(m.at(row, 1)) * e.y + std::fabs(m.at(row, 2)) * e.z;
    return {c - ne, c + ne};
}

Frustum Frustum::fromMatrix(const Matrix4& vp) {
    Frustum f;
    auto row = [&](int r) { return Vector4(vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)); };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Left, right, bottom, top, near, far; withNearPlane() relies on near being index 4.
    const Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        Vector3 n{raw[i].x, raw[i].y, raw[i].z};
        float len = n.magnitude();
        if (len < 1e-12f) len = 1.0f;
        f.planes_[i] = Plane{n / len, raw[i].w / len};
    }
    return f;
}

bool Frustum::intersects(const Bounds& b) const {
    Vector3 c = b.center(), e = b.extents();
    for (const Plane& p : planes_) {
        // The box's reach along the normal: half extents of 1 and normal (0.6, 0, 0.8) give 1.4.
        float r = e.x * std::fabs(p.normal.x) + e.y * std::fabs(p.normal.y) + e.z * std::fabs(p.normal.z);
        if (p.distance(c) < -r) return false;
    }
    return true;
}

} // namespace engine
