#pragma once
// Axis-aligned boxes and view frusta, for culling.
#include "engine/render/Matrix4.hpp"

namespace engine {

struct Bounds {
    Vector3 min{0, 0, 0};
    Vector3 max{0, 0, 0};

    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 extents() const { return (max - min) * 0.5f; }
    void encapsulate(Vector3 p) {
        min = Vector3::min(min, p);
        max = Vector3::max(max, p);
    }
    void encapsulate(const Bounds& b) {
        encapsulate(b.min);
        encapsulate(b.max);
    }
    // The box around this one after an affine transform.
    Bounds transformed(const Matrix4& m) const;
};

struct Plane {
    Vector3 normal{0, 1, 0};
    float d = 0; // points p on the plane satisfy dot(normal, p) + d = 0
    float distance(Vector3 p) const { return Vector3::dot(normal, p) + d; }
};

class Frustum {
public:
    // The six planes of a view-projection matrix, normals pointing inwards.
    static Frustum fromMatrix(const Matrix4& viewProjection);
    bool intersects(const Bounds& b) const;
    // The same frustum with its near plane swapped for another (normal pointing into the frustum): a
    // mirror's view starts at the mirror, not at the reflected eye behind it.
    Frustum withNearPlane(const Plane& near) const {
        Frustum f = *this;
        f.planes_[4] = near;
        return f;
    }
    const Plane& plane(int i) const { return planes_[i]; }

private:
    Plane planes_[6];
};

} // namespace engine
