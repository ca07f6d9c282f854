#pragma once
// World-space shape geometry behind every physics query, contact and sweep. Each shape is a core grown by
// a radius: a box has no radius, a sphere is a point grown by one, a capsule a segment grown by one. Ray
// casts are exact (they are checked against a reference library); proximity between a core and a box is
// found by enumerating features, which is exact and needs no iteration.
#include <cstdint>
#include <limits>

#include "engine/core/Quaternion.hpp"
#include "engine/core/Vector.hpp"

namespace engine::physics {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A 3x3 matrix stored as its columns.
struct Mat3 {
    Vector3 c0{1, 0, 0}, c1{0, 1, 0}, c2{0, 0, 1};

    static Mat3 identity() { return {}; }
    static Mat3 zero() { return {Vector3::zero(), Vector3::zero(), Vector3::zero()}; }
    static Mat3 diagonal(Vector3 d) { return {{d.x, 0, 0}, {0, d.y, 0}, {0, 0, d.z}}; }
    static Mat3 fromRotation(Quaternion q) {
        return {q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()};
    }
    // u vᵀ
    static Mat3 outer(Vector3 u, Vector3 v) { return {u * v.x, u * v.y, u * v.z}; }

    Vector3 column(int i) const { return i == 0 ? c0 : (i == 1 ? c1 : c2); }
    Vector3 operator*(Vector3 v) const { return c0 * v.x + c1 * v.y + c2 * v.z; }
    // Mᵀ v: the vector expressed in the frame whose axes are the columns.
    Vector3 transposeTimes(Vector3 v) const {
        return {Vector3::dot(c0, v), Vector3::dot(c1, v), Vector3::dot(c2, v)};
    }
    Mat3 operator*(const Mat3& o) const { return {*this * o.c0, *this * o.c1, *this * o.c2}; }
    Mat3 operator+(const Mat3& o) const { return {c0 + o.c0, c1 + o.c1, c2 + o.c2}; }
    Mat3 operator-(const Mat3& o) const { return {c0 - o.c0, c1 - o.c1, c2 - o.c2}; }
    Mat3 operator*(float s) const { return {c0 * s, c1 * s, c2 * s}; }
    Mat3 transposed() const { return {{c0.x, c1.x, c2.x}, {c0.y, c1.y, c2.y}, {c0.z, c1.z, c2.z}}; }
    // The zero matrix when singular (a body that cannot turn).
    Mat3 inverse() const;
};

struct Aabb {
    static float lesser(float a, float b) { return a < b ? a : b; }
    static float greater(float a, float b) { return a > b ? a : b; }
    Vector3 min{kInfinity, kInfinity, kInfinity};
    Vector3 max{-kInfinity, -kInfinity, -kInfinity};

    static Aabb around(Vector3 center, Vector3 extents) { return {center - extents, center + extents}; }
    bool valid() const { return min.x <= max.x && min.y <= max.y && min.z <= max.z; }
    bool overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
               min.z <= o.max.z && max.z >= o.min.z;
    }
    bool contains(const Aabb& o) const {
        return min.x <= o.min.x && min.y <= o.min.y && min.z <= o.min.z && max.x >= o.max.x &&
               max.y >= o.max.y && max.z >= o.max.z;
    }
    // Plain comparisons rather than fmin/fmax: boxes never hold NaN, and these inline.
    void grow(const Aabb& o) {
        min = {lesser(min.x, o.min.x), lesser(min.y, o.min.y), lesser(min.z, o.min.z)};
        max = {greater(max.x, o.max.x), greater(max.y, o.max.y), greater(max.z, o.max.z)};
    }
    void grow(Vector3 p) { grow(Aabb{p, p}); }
    Aabb expanded(float margin) const {
        Vector3 m{margin, margin, margin};
        return {min - m, max + m};
    }
    // The box swept along a motion.
    Aabb swept(Vector3 motion) const {
        Aabb out = *this;
        out.grow(Aabb{min + motion, max + motion});
        return out;
    }
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 extents() const { return (max - min) * 0.5f; }
    float surfaceArea() const {
        Vector3 d = max - min;
        return 2.0f * (d.x * d.y + d.y * d.z + d.z * d.x);
    }
    // Entry distance of a ray (origin, 1/direction) into the box, or infinity when it misses within maxT.
    float rayEntry(Vector3 o, Vector3 inv, float maxT) const {
        float t1 = (min.x - o.x) * inv.x, t2 = (max.x - o.x) * inv.x;
        float lo = t1 < t2 ? t1 : t2, hi = t1 < t2 ? t2 : t1;
        t1 = (min.y - o.y) * inv.y;
        t2 = (max.y - o.y) * inv.y;
        lo = lo > (t1 < t2 ? t1 : t2) ? lo : (t1 < t2 ? t1 : t2);
        hi = hi < (t1 < t2 ? t2 : t1) ? hi : (t1 < t2 ? t2 : t1);
        t1 = (min.z - o.z) * inv.z;
        t2 = (max.z - o.z) * inv.z;
        lo = lo > (t1 < t2 ? t1 : t2) ? lo : (t1 < t2 ? t1 : t2);
        hi = hi < (t1 < t2 ? t2 : t1) ? hi : (t1 < t2 ? t2 : t1);
        lo = lo > 0.0f ? lo : 0.0f;
        hi = hi < maxT ? hi : maxT;
        return lo <= hi ? lo : kInfinity;
    }
};

enum class ShapeType : uint8_t { Box, Sphere, Capsule };

// A collider's shape placed in the world.
struct WorldShape {
    ShapeType type = ShapeType::Sphere;
    Vector3 center;        // box and sphere centre, capsule midpoint
    Mat3 axes;             // box orientation: columns are its local x, y, z
    Vector3 half;          // box half extents
    Vector3 axis{0, 1, 0}; // capsule: unit direction of its segment
    float halfLength = 0;  // capsule: half the segment length
    float radius = 0;      // sphere and capsule

    static WorldShape box(Vector3 center, Mat3 axes, Vector3 half);
    static WorldShape sphere(Vector3 center, float radius);
    static WorldShape capsule(Vector3 a, Vector3 b, float radius);

    Vector3 segmentA() const { return center - axis * halfLength; }
    Vector3 segmentB() const { return center + axis * halfLength; }
    bool isBox() const { return type == ShapeType::Box; }
    Aabb bounds() const;
    WorldShape translated(Vector3 d) const {
        WorldShape s = *this;
        s.center += d;
        return s;
    }
    // Radius of the largest ball about the centre that fits inside.
    float innerRadius() const;
    float volume() const;
};

// --- closest points ---

Vector3 closestPointOnSegment(Vector3 p, Vector3 a, Vector3 b);
// Closest points of segments p1q1 and p2q2: c1 = p1 + s (q1 - p1), c2 = p2 + t (q2 - p2).
void closestSegmentSegment(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2, Vector3& c1, Vector3& c2);
// The point of the solid box nearest to p (p itself when inside).
Vector3 closestPointOnBox(const WorldShape& box, Vector3 p);
// The point of the solid shape nearest to p.
Vector3 closestPoint(const WorldShape& s, Vector3 p);
bool containsPoint(const WorldShape& s, Vector3 p);

// --- rays ---

// The first entry of a ray (unit direction) into the shape within [0, maxDistance]; a ray that starts
// inside the shape does not hit it.
bool raycastShape(const WorldShape& s, Vector3 origin, Vector3 direction, float maxDistance, float& distance,
                  Vector3& normal);

// --- proximity ---

struct Proximity {
    float gap = 0;  // distance between the surfaces; negative when they overlap (minus the depth)
    Vector3 normal; // unit, from b toward a: moving a along it separates them fastest
    Vector3 pointOnB;
};
Proximity proximity(const WorldShape& a, const WorldShape& b);
bool overlaps(const WorldShape& a, const WorldShape& b);

// Normals of the faces of a box that hold a point of its surface (up to three), for telling faces from
// edges; a round shape has one, the direction from its core.
int surfaceNormals(const WorldShape& s, Vector3 pointOnSurface, Vector3 out[3]);

// --- sweeps ---

struct SweepHit {
    float fraction = 1; // of the motion, where the gap first reaches the target
    Vector3 normal;     // from the obstacle toward the mover
    Vector3 point;      // on the obstacle
    bool startedTouching = false;
};
// Moves `mover` by `delta` (no rotation) until its gap to `obstacle` shrinks to gapTarget. A mover that
// starts within the target and does not close on the obstacle is not stopped by it.
bool sweep(const WorldShape& mover, Vector3 delta, const WorldShape& obstacle, float gapTarget,
           SweepHit& hit);

// --- contacts ---

struct ContactPoint {
    Vector3 position; // midway between the surfaces
    float separation; // negative when penetrating
};
struct Manifold {
    Vector3 normal; // unit, from a toward b
    ContactPoint points[4];
    int count = 0;
};
// Contact points of two shapes closer than margin (speculative points have a positive separation).
bool collide(const WorldShape& a, const WorldShape& b, float margin, Manifold& out);

} // namespace engine::physics
