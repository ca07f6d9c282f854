/*
 * Answers ray, overlap, distance and sweep queries on placed boxes, spheres and capsules by
 * reducing each round shape to a point or segment core plus a radius. Pairs with a round shape go
 * through coreContact, which measures core against core, and the callers then take the radii off
 * the distance or add them to the depth. Box pairs take a separate path built on projections onto
 * the axes from boxAxes, shared by satBoxBox and sweepBoxes. Sweeps with a round shape call
 * proximity repeatedly at advancing positions, while box sweeps are solved in one pass. Normals
 * between two shapes point from the second one, or the obstacle, toward the first, and several
 * helpers depend on that argument order.
 */
#include "engine/physics/Geometry.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/GeometryDetail.hpp"

namespace engine::physics {

namespace {

// Compared both with single direction components and with squared lengths; in the second use it
// corresponds to a length of 1e-6.
constexpr float kParallelEpsilon = 1e-12f;
// How close the gap must come to its target for a sweep to call it reached.
constexpr float kSweepTolerance = 5e-5f;
// A sweep that uses up these steps still reports a hit at the last fraction it reached, so it
// stops short of the obstacle instead of passing through.
constexpr int kSweepIterations = 32;

Vector3 absolute(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// The discriminant is taken from the ray's closest approach to the centre, (r - h)(r + h), rather than
// b² - c, which loses most of its digits when a distant ray grazes the sphere.
bool raySphere(Vector3 center, float radius, Vector3 origin, Vector3 dir, float maxDistance, float& t,
               Vector3& normal) {
    Vector3 m = origin - center;
    float b = Vector3::dot(m, dir);
    float c = Vector3::dot(m, m) - radius * radius;
    // Needs a unit dir, since b and h are projections onto it. With radius 1 and an origin 5
    // before the centre, aimed at it, b = -5, c = 24, h = 0 and disc = 1, so the hit is 24 / (5 +
    // 1) = 4.
    if (c <= 0.0f || b > 0.0f) return false; // inside, or outside and pointing away
    float h = (m - dir * b).magnitude();
    float disc = (radius - h) * (radius + h);
    if (disc < 0.0f) return false;
    // c / (-b + sqrt) is -b - sqrt without the cancellation.
    float hit = c / (-b + std::sqrt(disc));
    if (hit > maxDistance) return false;
    t = hit;
    normal = (m + dir * hit).normalized();
    return true;
}

bool rayBox(const WorldShape& box, Vector3 origin, Vector3 dir, float maxDistance, float& t,
            Vector3& normal) {
    // Working in the box's own frame turns its faces into axis-aligned slabs. The axes are
    // orthonormal, so lengths survive the change and t is still a world distance.
    Vector3 o = box.axes.transposeTimes(origin - box.center);
    Vector3 d = box.axes.transposeTimes(dir);
    if (std::fabs(o.x) <= box.half.x && std::fabs(o.y) <= box.half.y && std::fabs(o.z) <= box.half.z)
        return false;
    float enter = -kInfinity, exit = maxDistance;
    int enterAxis = -1;
    float enterSign = 1.0f;
    for (int i = 0; i < 3; ++i) {
        float h = box.half[i];
        // A ray parallel to a slab never crosses its planes, and dividing by a component near zero
        // would give infinities or NaN. It misses if it runs outside the slab; otherwise this axis
        // sets no limit.
        if (std::fabs(d[i]) < kParallelEpsilon) {
            if (std::fabs(o[i]) > h) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float t1 = (-h - o[i]) * inv, t2 = (h - o[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        // The ray is inside the box once it has entered its last slab, so the latest entry gives
        // both distance and face. With h = 1, o = -3 and d = 1, t1 = 2 and t2 = 4, and the sign -1
        // turns the normal back toward the origin. On a tie at an edge the earlier axis wins.
        if (t1 > enter) {
            enter = t1;
            enterAxis = i;
            enterSign = d[i] > 0.0f ? -1.0f : 1.0f;
        }
        exit = std::min(exit, t2);
        if (enter > exit) return false;
    }
    // The origin is known to be outside, so a negative entry means the box lies behind it. No
    // entry axis remains only when every component of the direction was near zero.
    if (enterAxis < 0 || enter < 0.0f || enter > maxDistance) return false;
    t = enter;
    normal = box.axes.column(enterAxis) * enterSign;
    return true;
}

bool rayCapsule(const WorldShape& cap, Vector3 origin, Vector3 dir, float maxDistance, float& t,
                Vector3& normal) {
    Vector3 a = cap.segmentA(), b = cap.segmentB();
    float r = cap.radius;
    // The start test covers the whole capsule at once, because the side and ball tests below each
    // know only their own part of it.
    if ((origin - closestPointOnSegment(origin, a, b)).sqrMagnitude() <= r * r) return false;
    float best = kInfinity;
    // The side: the ray against the infinite cylinder, kept when it enters between the ends. Entering
    // through an end happens inside that end's ball, which the ball tests below find first.
    Vector3 u = cap.axis;
    Vector3 m = origin - a;
    float md = Vector3::dot(m, u), dd = Vector3::dot(dir, u);
    // Removing the part along the axis leaves a circle test in the plane across it. md and dd keep
    // the axial position and speed for the check against the ends.
    Vector3 mPerp = m - u * md, dPerp = dir - u * dd;
    float qa = dPerp.magnitude();
    // A ray almost parallel to the axis cannot enter through the side in a usable way, and
    // dividing by qa would blow up, so the two balls decide alone.
    if (qa > 1e-6f) {
        // In the plane across the axis the ray runs along e at qa times the ray's speed.
        Vector3 e = dPerp / qa;
        float along = Vector3::dot(mPerp, e);
        float c = Vector3::dot(mPerp, mPerp) - r * r;
        float h = (mPerp - e * along).magnitude();
        float disc = (r - h) * (r + h);
        if (c > 0.0f && along < 0.0f && disc >= 0.0f) {
            // The quotient is a distance in the plane, and dividing by qa turns it into distance
            // along the ray. With r = 1, along = -3, c = 8 and disc = 1 it is 8 / 4 = 2, and at qa
            // = 0.5 the ray travels 4.
            float hit = c / (-along + std::sqrt(disc)) / qa;
            float s = md + hit * dd;
            if (s >= 0.0f && s <= 2.0f * cap.halfLength && hit <= maxDistance) {
                best = hit;
                normal = (mPerp + dPerp * hit).normalized();
            }
        }
    }
    float ts;
    Vector3 ns;
    // Passing the best distance so far as the limit discards later ball hits, and the strict
    // comparison keeps the side's normal where side and ball meet at the same distance.
    if (raySphere(a, r, origin, dir, std::min(best, maxDistance), ts, ns) && ts < best) {
        best = ts;
        normal = ns;
    }
    if (raySphere(b, r, origin, dir, std::min(best, maxDistance), ts, ns) && ts < best) {
        best = ts;
        normal = ns;
    }
    if (best > maxDistance) return false;
    t = best;
    return true;
}

// Crosses v with right unless v has a large x part, then with up, so that a unit v is never nearly
// parallel to its partner. A zero v, or a short one along x, leaves no cross product and gets up.
Vector3 anyPerpendicular(Vector3 v) {
    Vector3 c =
        std::fabs(v.x) < 0.57f ? Vector3::cross(v, Vector3::right()) : Vector3::cross(v, Vector3::up());
    Vector3 n = c.normalized();
    return n == Vector3::zero() ? Vector3::up() : n;
}

// Expects onA and onB to be filled in. Points closer than 1e-7 give no reliable direction, so only
// meet is set and the caller must supply normal and depth.
void finishSeparated(CoreContact& c) {
    Vector3 d = c.onA - c.onB;
    c.distance = d.magnitude();
    if (c.distance > 1e-7f) {
        c.normal = d / c.distance;
        c.meet = false;
    } else {
        c.meet = true;
    }
}

// Round core (segment p0p1, maybe a point) against round core (segment q0q1).
CoreContact roundRound(Vector3 p0, Vector3 p1, Vector3 q0, Vector3 q1) {
    CoreContact c;
    closestSegmentSegment(p0, p1, q0, q1, c.onA, c.onB);
    finishSeparated(c);
    if (c.meet) {
        // The cores cross: any direction perpendicular to both separates them equally well.
        Vector3 n = Vector3::cross(p1 - p0, q1 - q0).normalized();
        // A sphere's core has no direction, so the cross product vanishes. The sum then keeps the
        // direction of the other core's segment, and two coincident sphere centres end up with up.
        if (n == Vector3::zero()) n = anyPerpendicular((p1 - p0) + (q1 - q0));
        c.normal = n;
        // Thin cores have no depth of their own; proximity adds both radii afterwards.
        c.depth = 0.0f;
    }
    return c;
}

// The least translation that takes a segment (local box coordinates) out of the box.
void segmentInBoxDepth(Vector3 l0, Vector3 l1, Vector3 half, Vector3& normal, float& depth,
                       Vector3& deepest) {
    // Separating directions to try: the three face normals, then up to three perpendicular to both
    // the segment and a box edge. Six slots are therefore enough.
    Vector3 axes[6] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    int count = 3;
    Vector3 dir = l1 - l0;
    if (dir.sqrMagnitude() > kParallelEpsilon) {
        for (int i = 0; i < 3; ++i) {
            Vector3 c = Vector3::cross(dir, axes[i]);
            // The limit is relative to the segment's length, so it depends only on the angle. An
            // edge nearly parallel to the segment would give a direction made of rounding noise.
            if (c.sqrMagnitude() > 1e-8f * dir.sqrMagnitude()) axes[count++] = c.normalized();
        }
    }
    depth = kInfinity;
    for (int i = 0; i < count; ++i) {
        Vector3 L = axes[i];
        float s0 = Vector3::dot(l0, L), s1 = Vector3::dot(l1, L);
        float e = half.x * std::fabs(L.x) + half.y * std::fabs(L.y) + half.z * std::fabs(L.z);
        // Along L the box covers [-e, e], and the segment can leave at either end. With e = 1 and
        // ends at 0.5 and 0.8, leaving upward takes 1 - 0.5 = 0.5 and downward 0.8 + 1 = 1.8, so
        // up wins.
        float pushPlus = e - std::min(s0, s1);
        float pushMinus = std::max(s0, s1) + e;
        if (pushPlus < depth) {
            depth = pushPlus;
            normal = L;
        }
        if (pushMinus < depth) {
            depth = pushMinus;
            normal = -L;
        }
    }
    // The end lying furthest against the exit direction is the last to come out, so it marks the
    // deepest point; equal ends give l0.
    deepest = Vector3::dot(l0, normal) <= Vector3::dot(l1, normal) ? l0 : l1;
}

// The point of segment l0l1 nearest to the box [-h, h], for a segment that misses the box. The squared
// distance to the box along the segment is a convex piecewise quadratic whose pieces change where the
// segment crosses a face plane, so the least of each piece's minimum is exact.
Vector3 closestOnSegmentToBox(Vector3 l0, Vector3 l1, Vector3 h) {
    Vector3 d = l1 - l0;
    // Room for both ends of the segment and two face crossings on each of three axes.
    float breaks[8] = {0.0f, 1.0f};
    int count = 2;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < kParallelEpsilon) continue;
        for (float side : {-h[i], h[i]}) {
            float t = (side - l0[i]) / d[i];
            if (t > 0.0f && t < 1.0f) breaks[count++] = t;
        }
    }
    // Eight values at most: an insertion sort (std::sort here trips a false -Warray-bounds in GCC 12).
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && breaks[j - 1] > breaks[j]; --j) std::swap(breaks[j - 1], breaks[j]);
    float bestT = 0.0f, bestF = kInfinity;
    for (int k = 0; k + 1 < count; ++k) {
        float lo = breaks[k], hi = breaks[k + 1];
        // No face plane is crossed inside a piece, so its midpoint tells the region for the whole
        // piece and avoids deciding on a boundary.
        float mid = 0.5f * (lo + hi);
        // On this piece each axis is below, inside or above the box: only the outside ones count.
        float num = 0.0f, den = 0.0f;
        Vector3 offset;
        for (int i = 0; i < 3; ++i) {
            float p = l0[i] + d[i] * mid;
            float bound = p > h[i] ? h[i] : (p < -h[i] ? -h[i] : p);
            if (bound == p) continue;
            offset[i] = l0[i] - bound;
            num += offset[i] * d[i];
            den += d[i] * d[i];
        }
        // Setting the derivative of the summed (offset + d t)² to zero gives -num / den. When den
        // is zero the distance is constant over the piece and its start is taken: a segment from x
        // = -2 to 2 above a box with h.x = 1 yields x = -1, the first of the equally near points.
        float t = den > 0.0f ? Mathf::clamp(-num / den, lo, hi) : lo;
        Vector3 p = l0 + d * t;
        Vector3 q{Mathf::clamp(p.x, -h.x, h.x), Mathf::clamp(p.y, -h.y, h.y), Mathf::clamp(p.z, -h.z, h.z)};
        float f = (p - q).sqrMagnitude();
        if (f < bestF) {
            bestF = f;
            bestT = t;
        }
    }
    return l0 + d * bestT;
}

// Round core (segment p0p1) against a box core.
CoreContact roundBox(Vector3 p0, Vector3 p1, const WorldShape& box) {
    CoreContact c;
    Vector3 l0 = box.axes.transposeTimes(p0 - box.center);
    Vector3 l1 = box.axes.transposeTimes(p1 - box.center);
    Vector3 h = box.half;
    // Clips the segment against the three slabs in its own parameter. A non-empty range left in
    // [0, 1] means part of it lies in the box, where a nearest point would give no direction and
    // the depth search is needed instead.
    float enter = 0.0f, leave = 1.0f;
    bool crosses = true;
    Vector3 dir = l1 - l0;
    for (int i = 0; i < 3 && crosses; ++i) {
        if (std::fabs(dir[i]) < kParallelEpsilon) {
            crosses = std::fabs(l0[i]) <= h[i];
            continue;
        }
        float t1 = (-h[i] - l0[i]) / dir[i], t2 = (h[i] - l0[i]) / dir[i];
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
        crosses = enter <= leave;
    }
    if (crosses) {
        Vector3 n, deepest;
        segmentInBoxDepth(l0, l1, h, n, c.depth, deepest);
        c.meet = true;
        c.normal = box.axes * n;
        c.onA = box.center + box.axes * deepest;
        c.onB = box.center + box.axes * (deepest + n * c.depth);
        return c;
    }
    // Valid only because the crossing case has already returned; the search assumes a segment
    // outside the box.
    Vector3 bestA = closestOnSegmentToBox(l0, l1, h);
    Vector3 bestB{Mathf::clamp(bestA.x, -h.x, h.x), Mathf::clamp(bestA.y, -h.y, h.y),
                  Mathf::clamp(bestA.z, -h.z, h.z)};
    c.onA = box.center + box.axes * bestA;
    c.onB = box.center + box.axes * bestB;
    finishSeparated(c);
    if (c.meet) {
        // Touching exactly at the surface: the face the point lies on gives the direction.
        Vector3 n, deepest;
        // Passing the same point twice makes a segment without length, so just the three face
        // normals compete. The depth found is only rounding error and is replaced by zero.
        segmentInBoxDepth(bestA, bestA, h, n, c.depth, deepest);
        c.normal = box.axes * n;
        c.depth = 0.0f;
    }
    return c;
}

// Gives a sphere as a segment with equal ends so that one routine serves both round shapes.
// Callers branch off boxes first, since a box would be reduced to its centre.
void roundCore(const WorldShape& s, Vector3& a, Vector3& b) {
    if (s.type == ShapeType::Capsule) {
        a = s.segmentA();
        b = s.segmentB();
    } else {
        a = b = s.center;
    }
}

Proximity boxBoxProximity(const WorldShape& a, const WorldShape& b) {
    BoxSat sat = satBoxBox(a, b);
    Proximity p;
    p.gap = sat.separation;
    p.normal = sat.axisFromBToA;
    // Steps from a's centre back to b's surface, then clamps onto b. With unit half extents and a
    // 3 above b, the gap is 1 and the step 1 + 1, which lands at height 1 on b's top face.
    p.pointOnB = closestPointOnBox(b, a.center - p.normal * (projectedRadius(a, p.normal) + p.gap));
    return p;
}

// Finds on each axis the span of fractions during which the two projections overlap, and
// intersects these spans. The boxes meet where the latest entry comes before the earliest exit.
bool sweepBoxes(const WorldShape& mover, Vector3 delta, const WorldShape& obstacle, float gapTarget,
                SweepHit& hit) {
    Vector3 axes[15];
    int count = boxAxes(mover, obstacle, axes);
    float first = 0.0f, last = 1.0f;
    Vector3 normal;
    bool separatedAtStart = false;
    float leastOverlap = kInfinity;
    Vector3 leastAxis;
    for (int i = 0; i < count; ++i) {
        Vector3 L = axes[i];
        float ca = Vector3::dot(mover.center, L), cb = Vector3::dot(obstacle.center, L);
        // Widening the obstacle by gapTarget turns reaching the gap into plain touching, so the
        // rest of the loop needs no separate term for it.
        float ra = projectedRadius(mover, L), rb = projectedRadius(obstacle, L) + gapTarget;
        float v = Vector3::dot(delta, L);
        float lowA = ca - ra, highA = ca + ra, lowB = cb - rb, highB = cb + rb;
        float enter = 0.0f, leave = kInfinity;
        // The mover lies below the obstacle on this axis and must move up to reach it. With highA
        // = 0, lowB = 2 and v = 4 it enters at 0.5. The normal is taken before first is raised
        // below, so it belongs to the axis that is entered last.
        if (highA < lowB) {
            if (v <= 0.0f) return false;
            separatedAtStart = true;
            enter = (lowB - highA) / v;
            leave = (highB - lowA) / v;
            if (enter > first) normal = -L;
        } else if (lowA > highB) {
            if (v >= 0.0f) return false;
            separatedAtStart = true;
            enter = (highB - lowA) / v;
            leave = (lowB - highA) / v;
            if (enter > first) normal = L;
        } else {
            // Already overlapping on this axis, so it can only limit the exit. The smaller push
            // out of the overlap is remembered in case no axis separates the boxes at the start.
            if (v > 0.0f) leave = (highB - lowA) / v;
            if (v < 0.0f) leave = (lowB - highA) / v;
            float overlapUp = highB - lowA, overlapDown = highA - lowB;
            if (std::min(overlapUp, overlapDown) < leastOverlap) {
                leastOverlap = std::min(overlapUp, overlapDown);
                leastAxis = overlapUp < overlapDown ? L : -L;
            }
        }
        first = std::max(first, enter);
        last = std::min(last, leave);
        // The range is empty when one axis separates again before another closes. Since last
        // starts at 1, a meeting beyond the end of the motion is a miss as well.
        if (first > last) return false;
    }
    if (!separatedAtStart) {
        // Already within the target: only a motion that closes in is stopped.
        if (Vector3::dot(delta, leastAxis) >= -1e-4f * delta.magnitude()) return false;
        hit = {0.0f, leastAxis, closestPointOnBox(obstacle, mover.center), true};
        return true;
    }
    hit.fraction = first;
    hit.normal = normal;
    hit.startedTouching = false;
    hit.point = closestPointOnBox(obstacle, mover.center + delta * first);
    return true;
}

} // namespace

// --- shared with the contact generator ---

float roundRadius(const WorldShape& s) {
    // Zero for a box lets the callers add radii without asking for the type.
    return s.isBox() ? 0.0f : s.radius;
}

// At least one shape must be round; proximity and overlaps send box pairs elsewhere before calling
// this.
CoreContact coreContact(const WorldShape& a, const WorldShape& b) {
    Vector3 a0, a1, b0, b1;
    if (!a.isBox() && !b.isBox()) {
        roundCore(a, a0, a1);
        roundCore(b, b0, b1);
        return roundRound(a0, a1, b0, b1);
    }
    if (!a.isBox()) {
        roundCore(a, a0, a1);
        return roundBox(a0, a1, b);
    }
    // roundBox takes the round shape as its first, so here the roles are reversed: the points are
    // swapped and the normal negated to point from b to a again.
    roundCore(b, b0, b1);
    CoreContact c = roundBox(b0, b1, a);
    std::swap(c.onA, c.onB);
    c.normal = -c.normal;
    return c;
}

// Half the length of the box's shadow on L, which must be a unit vector. A cube with half extents
// 1 gives 1 along its own axis and about 1.41 along a face diagonal.
float projectedRadius(const WorldShape& box, Vector3 L) {
    return box.half.x * std::fabs(Vector3::dot(box.axes.c0, L)) +
           box.half.y * std::fabs(Vector3::dot(box.axes.c1, L)) +
           box.half.z * std::fabs(Vector3::dot(box.axes.c2, L));
}

// Indices 0 to 2 are a's face normals and 3 to 5 are b's. Cross products of nearly parallel edges
// are left out, so an index from 6 up does not identify a fixed pair of edges.
int boxAxes(const WorldShape& a, const WorldShape& b, Vector3 out[15]) {
    int n = 0;
    for (int i = 0; i < 3; ++i)
        out[n++] = a.axes.column(i);
    for (int i = 0; i < 3; ++i)
        out[n++] = b.axes.column(i);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            Vector3 c = Vector3::cross(a.axes.column(i), b.axes.column(j));
            float len2 = c.sqrMagnitude();
            if (len2 > 1e-6f) out[n++] = c / std::sqrt(len2);
        }
    }
    return n;
}

// Keeps the axis with the greatest signed separation: positive means apart, and when all are
// negative it is the shallowest overlap. Centres 1.5 apart on x with half extents 1 give 1.5 - 1 -
// 1 = -0.5. The strict comparison favours face normals over equally good edge axes, as they come
// first.
BoxSat satBoxBox(const WorldShape& a, const WorldShape& b) {
    Vector3 axes[15];
    int count = boxAxes(a, b, axes);
    BoxSat out;
    out.separation = -kInfinity;
    Vector3 t = a.center - b.center;
    for (int i = 0; i < count; ++i) {
        Vector3 L = axes[i];
        float d = Vector3::dot(t, L);
        float s = std::fabs(d) - projectedRadius(a, L) - projectedRadius(b, L);
        if (s > out.separation) {
            out.separation = s;
            out.axisFromBToA = d >= 0.0f ? L : -L;
            out.axisIndex = i;
        }
    }
    return out;
}

// --- matrices and boxes ---

Mat3 Mat3::inverse() const {
    // The cross products of the columns are the rows of the inverse before scaling, hence the
    // transpose below. For diagonal(2, 4, 5), r0 is (20, 0, 0) and det is 40, so the first entry
    // is 0.5.
    Vector3 r0 = Vector3::cross(c1, c2), r1 = Vector3::cross(c2, c0), r2 = Vector3::cross(c0, c1);
    float det = Vector3::dot(c0, r0);
    if (std::fabs(det) < 1e-30f) return zero();
    return Mat3{r0, r1, r2}.transposed() * (1.0f / det);
}

WorldShape WorldShape::box(Vector3 center, Mat3 axes, Vector3 half) {
    WorldShape s;
    s.type = ShapeType::Box;
    s.center = center;
    // Must be orthonormal, because the queries use transposeTimes as the inverse rotation.
    s.axes = axes;
    s.half = half;
    return s;
}

WorldShape WorldShape::sphere(Vector3 center, float radius) {
    WorldShape s;
    s.type = ShapeType::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

WorldShape WorldShape::capsule(Vector3 a, Vector3 b, float radius) {
    WorldShape s;
    s.type = ShapeType::Capsule;
    s.center = (a + b) * 0.5f;
    Vector3 d = b - a;
    float len = d.magnitude();
    // Coincident ends have no direction. Any unit axis will do then, as halfLength is practically
    // zero and the capsule behaves as a sphere.
    s.axis = len > 1e-9f ? d / len : Vector3::up();
    s.halfLength = len * 0.5f;
    s.radius = radius;
    return s;
}

Aabb WorldShape::bounds() const {
    switch (type) {
    case ShapeType::Box: {
        // Each turned axis adds its absolute share to the extents. A box with half extents 1
        // turned 45 degrees about z reaches about 1.41 in x and y.
        Vector3 e = absolute(axes.c0) * half.x + absolute(axes.c1) * half.y + absolute(axes.c2) * half.z;
        return Aabb::around(center, e);
    }
    case ShapeType::Sphere:
        return Aabb::around(center, Vector3{radius, radius, radius});
    case ShapeType::Capsule: {
        Vector3 e = absolute(axis) * halfLength + Vector3{radius, radius, radius};
        return Aabb::around(center, e);
    }
    }
    return {};
}

// Lengthening a capsule does not widen it, so its radius is the limit just as for a sphere.
float WorldShape::innerRadius() const {
    if (type == ShapeType::Box) return std::min(half.x, std::min(half.y, half.z));
    return radius;
}

float WorldShape::volume() const {
    constexpr float ball = 4.0f / 3.0f * Mathf::PI;
    switch (type) {
    case ShapeType::Box:
        return 8.0f * half.x * half.y * half.z;
    case ShapeType::Sphere:
        return ball * radius * radius * radius;
    case ShapeType::Capsule:
        // A cylinder over the segment plus two half balls at the ends, which together make one
        // full ball.
        return Mathf::PI * radius * radius * 2.0f * halfLength + ball * radius * radius * radius;
    }
    return 0.0f;
}

// --- closest points ---

Vector3 closestPointOnSegment(Vector3 p, Vector3 a, Vector3 b) {
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    // A segment shorter than about 1e-6 counts as a point, which also avoids dividing by zero.
    if (len2 < kParallelEpsilon) return a;
    return a + ab * Mathf::clamp01(Vector3::dot(p - a, ab) / len2);
}

void closestSegmentSegment(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2, Vector3& c1, Vector3& c2) {
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = Vector3::dot(d1, d1), e = Vector3::dot(d2, d2), f = Vector3::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= kParallelEpsilon && e <= kParallelEpsilon) {
        // both points
    } else if (a <= kParallelEpsilon) {
        t = Mathf::clamp01(f / e);
    } else {
        float c = Vector3::dot(d1, r);
        if (e <= kParallelEpsilon) {
            s = Mathf::clamp01(-c / a);
        } else {
            float b = Vector3::dot(d1, d2);
            // Equals a e times the squared sine of the angle between the segments, so comparing it
            // with a fraction of a e tests the angle whatever the lengths.
            float denom = a * e - b * b;
            // Parallel segments: any s works; the middle of the overlap keeps contacts centred.
            s = denom > 1e-7f * a * e ? Mathf::clamp01((b * f - c * e) / denom) : 0.5f;
            t = (b * s + f) / e;
            // A t outside its segment is clamped and s is solved again for that end. For x from 0
            // to 4 against a parallel segment from 3 to 5, s = 0.5 gives t = -0.5; with t = 0, s
            // becomes 12 / 16 = 0.75, which is x = 3.
            if (t < 0.0f) {
                t = 0.0f;
                s = Mathf::clamp01(-c / a);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = Mathf::clamp01((b - c) / a);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

Vector3 closestPointOnBox(const WorldShape& box, Vector3 p) {
    Vector3 l = box.axes.transposeTimes(p - box.center);
    Vector3 c{Mathf::clamp(l.x, -box.half.x, box.half.x), Mathf::clamp(l.y, -box.half.y, box.half.y),
              Mathf::clamp(l.z, -box.half.z, box.half.z)};
    return box.center + box.axes * c;
}

Vector3 closestPoint(const WorldShape& s, Vector3 p) {
    if (s.isBox()) return closestPointOnBox(s, p);
    Vector3 a, b;
    roundCore(s, a, b);
    Vector3 q = closestPointOnSegment(p, a, b);
    Vector3 d = p - q;
    float len = d.magnitude();
    // Returning here for inner points also covers a point on the core itself, where len is zero
    // and the division below would fail.
    if (len <= s.radius) return p;
    return q + d * (s.radius / len);
}

bool containsPoint(const WorldShape& s, Vector3 p) {
    if (s.isBox()) {
        Vector3 l = s.axes.transposeTimes(p - s.center);
        return std::fabs(l.x) <= s.half.x && std::fabs(l.y) <= s.half.y && std::fabs(l.z) <= s.half.z;
    }
    Vector3 a, b;
    roundCore(s, a, b);
    return (p - closestPointOnSegment(p, a, b)).sqrMagnitude() <= s.radius * s.radius;
}

// --- rays ---

bool raycastShape(const WorldShape& s, Vector3 origin, Vector3 direction, float maxDistance, float& distance,
                  Vector3& normal) {
    // The helpers write distance and normal only on a hit, so a miss leaves the caller's values
    // alone.
    switch (s.type) {
    case ShapeType::Box:
        return rayBox(s, origin, direction, maxDistance, distance, normal);
    case ShapeType::Sphere:
        return raySphere(s.center, s.radius, origin, direction, maxDistance, distance, normal);
    case ShapeType::Capsule:
        return rayCapsule(s, origin, direction, maxDistance, distance, normal);
    }
    return false;
}

// --- proximity ---

Proximity proximity(const WorldShape& a, const WorldShape& b) {
    if (a.isBox() && b.isBox()) return boxBoxProximity(a, b);
    CoreContact c = coreContact(a, b);
    float ra = roundRadius(a), rb = roundRadius(b);
    Proximity p;
    p.normal = c.normal;
    if (c.meet) {
        // The cores overlap by depth and the radii have to be cleared too: a sphere of radius 0.5
        // whose centre is 0.2 inside a box has a gap of -0.7.
        p.gap = -(c.depth + ra + rb);
        p.pointOnB = c.onB + c.normal * rb;
    } else {
        p.gap = c.distance - ra - rb;
        p.pointOnB = c.onB + c.normal * rb;
    }
    return p;
}

bool overlaps(const WorldShape& a, const WorldShape& b) {
    if (a.isBox() && b.isBox()) return satBoxBox(a, b).separation <= 0.0f;
    CoreContact c = coreContact(a, b);
    float r = roundRadius(a) + roundRadius(b);
    // Touching counts as overlap. meet has to be checked as well, because roundBox returns from a
    // crossing without setting distance.
    return c.meet || c.distance <= r;
}

int surfaceNormals(const WorldShape& s, Vector3 p, Vector3 out[3]) {
    if (!s.isBox()) {
        Vector3 a, b;
        roundCore(s, a, b);
        Vector3 n = (p - closestPointOnSegment(p, a, b)).normalized();
        out[0] = n == Vector3::zero() ? Vector3::up() : n;
        return 1;
    }
    Vector3 l = s.axes.transposeTimes(p - s.center);
    // The tolerance grows with the box to absorb rounding in the position. One match means a face,
    // two an edge and three a corner.
    float tol = 1e-4f * (1.0f + std::max(s.half.x, std::max(s.half.y, s.half.z)));
    int count = 0;
    int nearest = 0;
    float nearestGap = kInfinity;
    for (int i = 0; i < 3; ++i) {
        float gap = s.half[i] - std::fabs(l[i]);
        if (gap <= tol) out[count++] = s.axes.column(i) * (l[i] >= 0.0f ? 1.0f : -1.0f);
        if (gap < nearestGap) {
            nearestGap = gap;
            nearest = i;
        }
    }
    // A point too deep inside to match a face still gets one normal, that of the nearest face, so
    // the result is never empty.
    if (count == 0) {
        out[0] = s.axes.column(nearest) * (l[nearest] >= 0.0f ? 1.0f : -1.0f);
        count = 1;
    }
    return count;
}

// --- sweeps ---

bool sweep(const WorldShape& mover, Vector3 delta, const WorldShape& obstacle, float gapTarget,
           SweepHit& hit) {
    float length = delta.magnitude();
    if (length < 1e-9f) return false;
    if (mover.isBox() && obstacle.isBox()) return sweepBoxes(mover, delta, obstacle, gapTarget, hit);
    // Conservative advancement: the gap is a convex function of the fraction under a straight motion, so
    // a Newton step from below never passes its first root.
    Proximity p = proximity(mover, obstacle);
    if (p.gap < gapTarget + kSweepTolerance) {
        // Motion that leaves or merely slides along the surface passes; the allowance of 1e-4 of
        // the length keeps rounding from stopping a slide.
        if (-Vector3::dot(delta, p.normal) <= 1e-4f * length) return false;
        hit = {0.0f, p.normal, p.pointOnB, true};
        return true;
    }
    float t = 0.0f;
    for (int i = 0; i < kSweepIterations; ++i) {
        float closing = -Vector3::dot(delta, p.normal);
        // closing is how much gap is lost per unit of fraction. Once it is no longer positive the
        // convex gap has passed its least value and will not come down to the target.
        if (closing <= 1e-9f) return false;
        // With a gap of 3, a target of 0.5 and a closing rate of 5, t advances by 0.5. Head-on
        // motion arrives in one step; where the normal turns on the way, the step falls short and
        // is repeated.
        t += (p.gap - gapTarget) / closing;
        if (t >= 1.0f) return false;
        // Placed from the starting position with the total fraction, so rounding does not build up
        // over the steps.
        p = proximity(mover.translated(delta * t), obstacle);
        if (p.gap < gapTarget + kSweepTolerance) break;
    }
    hit = {t, p.normal, p.pointOnB, false};
    return true;
}

} // namespace engine::physics
