/*
 * Builds and combines the matrices that carry points from model to world to view to clip space.
 * Vectors are columns, so in a product the right-hand matrix acts first. The builders start from
 * the identity a new Matrix4 holds and write only the entries that differ. inverse() and
 * determinant() share the cofactors worked out by adjugate().
 */
#include "engine/render/Matrix4.hpp"

#include <cmath>

namespace engine {

Matrix4 Matrix4::translation(Vector3 t) {
    Matrix4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Matrix4 Matrix4::scale(Vector3 s) {
    Matrix4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

// Expects a unit quaternion; another length would also scale the result. A quarter turn about y (y
// = w = 0.7071) makes at(0, 2) = 1 and at(2, 0) = -1, which takes +z to +x.
Matrix4 Matrix4::rotation(Quaternion q) {
    float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4 r;
    r.at(0, 0) = 1 - 2 * (y * y + z * z);
    r.at(0, 1) = 2 * (x * y - z * w);
    r.at(0, 2) = 2 * (x * z + y * w);
    r.at(1, 0) = 2 * (x * y + z * w);
    r.at(1, 1) = 1 - 2 * (x * x + z * z);
    r.at(1, 2) = 2 * (y * z - x * w);
    r.at(2, 0) = 2 * (x * z - y * w);
    r.at(2, 1) = 2 * (y * z + x * w);
    r.at(2, 2) = 1 - 2 * (x * x + y * y);
    return r;
}

Matrix4 Matrix4::trs(Vector3 position, Quaternion rot, Vector3 s) {
    Matrix4 r = rotation(rot);
    // Scaling the columns equals multiplying by a scale matrix on the right, without the full
    // product.
    for (int row = 0; row < 3; ++row) {
        r.at(row, 0) *= s.x;
        r.at(row, 1) *= s.y;
        r.at(row, 2) *= s.z;
    }
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

// Row 3 copies view z into w, so the later divide shrinks distant things. With n = 1 and f = 3 the
// depth row is 2z - 3: z = 1 gives -1 / 1 = -1 and z = 3 gives 3 / 3 = 1. n and f must differ, and
// n must be above 0.
Matrix4 Matrix4::perspective(float fieldOfView, float aspect, float n, float f) {
    float t = 1.0f / std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    Matrix4 r;
    r.at(0, 0) = t / (aspect > 0 ? aspect : 1.0f);
    r.at(1, 1) = t;
    r.at(2, 2) = (f + n) / (f - n);
    r.at(2, 3) = -2.0f * f * n / (f - n);
    r.at(3, 2) = 1.0f;
    r.at(3, 3) = 0.0f;
    return r;
}

// Depth is linear here and w stays 1: with n = 1 and f = 3 it is z - 2, so 1 maps to -1 and 3 to
// 1. The half sizes must not be 0.
Matrix4 Matrix4::orthographic(float halfWidth, float halfHeight, float n, float f) {
    Matrix4 r;
    r.at(0, 0) = 1.0f / halfWidth;
    r.at(1, 1) = 1.0f / halfHeight;
    r.at(2, 2) = 2.0f / (f - n);
    r.at(2, 3) = -(f + n) / (f - n);
    return r;
}

// The inverse of the eye's own transform: move the eye to the origin first, then undo its turn.
// For an unturned eye at (0, 0, -5) the world origin lands at (0, 0, 5), in front of it.
Matrix4 Matrix4::view(Vector3 position, Quaternion rot) {
    Quaternion inv = rot.inverse();
    return rotation(inv) * translation(-position);
}

// Each point moves by twice its distance to the plane, along the normal. For n = (0, 1, 0) and d =
// 2, y becomes 4 - y, so 5 goes to -1. The determinant is -1, which turns triangle winding round.
Matrix4 Matrix4::reflection(Vector3 n, float d) {
    Matrix4 r;
    const float v[3] = {n.x, n.y, n.z};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) r.at(row, col) = (row == col ? 1.0f : 0.0f) - 2.0f * v[row] * v[col];
        r.at(row, 3) = 2.0f * d * v[row];
    }
    return r;
}

// Sums into a separate matrix, so either operand may be the one the result is assigned to.
Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

Vector4 Matrix4::operator*(Vector4 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w, m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Vector3 Matrix4::multiplyPoint(Vector3 p) const {
    Vector4 c = *this * Vector4(p.x, p.y, p.z, 1.0f);
    // Keeps the divide finite for points level with the eye, where w is near 0. A negative w,
    // behind the eye in a perspective view, is divided by as it is.
    float w = std::fabs(c.w) > 1e-12f ? c.w : 1e-12f;
    return {c.x / w, c.y / w, c.z / w};
}

Vector3 Matrix4::multiplyPoint3x4(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation, as directions have no position. Normals under uneven scale need the
// inverse transpose instead, as Meshes::merge() does.
Vector3 Matrix4::multiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4 Matrix4::transposed() const {
    Matrix4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r.at(row, col) = at(col, row);
    return r;
}

namespace {
// Cofactors of a column-major 4x4, laid out like the inverse before the division by the determinant.
void adjugate(const float* a, float* inv) {
    // Each entry is written while all of a is still being read, so inv must not be the same array
    // as a.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
}
} // namespace

float Matrix4::determinant() const {
    float inv[16];
    adjugate(m, inv);
    // Expansion along the first column: its entries times their cofactors.
    return m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
}

Matrix4 Matrix4::inverse() const {
    Matrix4 r;
    adjugate(m, r.m);
    float det = m[0] * r.m[0] + m[1] * r.m[4] + m[2] * r.m[8] + m[3] * r.m[12];
    // Uniform scale counts cubed here: 0.001 gives 1e-9 and is inverted, while 1e-7 gives 1e-21
    // and returns the identity.
    if (std::fabs(det) < 1e-20f) return identity();
    for (float& v : r.m) v /= det;
    return r;
}

} // namespace engine
