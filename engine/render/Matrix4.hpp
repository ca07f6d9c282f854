#pragma once
// 4x4 matrices for the renderer, column-major as GL takes them (m[column * 4 + row]).
// Projections map view space (x right, y up, +z forward: left-handed) to GL clip space, z in [-1, 1].
#include "engine/core/Quaternion.hpp"
#include "engine/core/Vector.hpp"

namespace engine {

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4 identity() { return {}; }
    static Matrix4 translation(Vector3 t);
    static Matrix4 scale(Vector3 s);
    static Matrix4 rotation(Quaternion q);
    // Translation * rotation * scale: the local-to-parent matrix of a transform.
    static Matrix4 trs(Vector3 position, Quaternion rotation, Vector3 scale);
    // fieldOfView is vertical, in degrees.
    static Matrix4 perspective(float fieldOfView, float aspect, float nearPlane, float farPlane);
    // halfHeight is the camera's orthographic size; halfWidth follows from the aspect.
    static Matrix4 orthographic(float halfWidth, float halfHeight, float nearPlane, float farPlane);
    // Maps world points into the view space of an eye at `position` turned by `rotation`.
    static Matrix4 view(Vector3 position, Quaternion rotation);
    // Mirrors points through the plane dot(normal, p) = d (normal unit length).
    static Matrix4 reflection(Vector3 normal, float d);

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }

    Matrix4 operator*(const Matrix4& o) const;
    Vector4 operator*(Vector4 v) const;
    // Applies the full matrix with the perspective divide.
    Vector3 multiplyPoint(Vector3 p) const;
    // Affine only (no divide): model and view matrices.
    Vector3 multiplyPoint3x4(Vector3 p) const;
    Vector3 multiplyVector(Vector3 v) const;
    Matrix4 transposed() const;
    // General inverse; the identity when the matrix is singular.
    Matrix4 inverse() const;
    float determinant() const;
};

} // namespace engine
