// Contact manifolds for rigid bodies: one shot per step, up to four points, so boxes and capsules rest
// flat on what they lie on.
#include <algorithm>
#include <cmath>

#include "engine/physics/Geometry.hpp"
#include "engine/physics/GeometryDetail.hpp"

namespace engine::physics {

namespace {

// A point within 0.001 of one already held is dropped and the earlier separation stays, so callers
// add their most important point first. A fifth point is ignored.
void addPoint(Manifold& m, Vector3 position, float separation) {
    for (int i = 0; i < m.count; ++i)
        if ((m.points[i].position - position).sqrMagnitude() < 1e-6f) return;
    if (m.count < 4) m.points[m.count++] = {position, separation};
}

// Spheres and capsules against each other: the closest pair of their cores.
bool roundRound(const WorldShape& a, const WorldShape& b, float margin, Manifold& out) {
    // The cores are the shapes without their rounding, so both radii come off the distance: cores
    // 0.9 apart with radii of 0.5 give -0.1, an overlap. When the cores themselves meet, the depth
    // counts as negative distance.
    CoreContact c = coreContact(a, b);
    float sep = (c.meet ? -c.depth : c.distance) - a.radius - b.radius;
    if (sep > margin) return false;
    // The core normal points from b to a, while a manifold's normal points from a to b.
    out.normal = -c.normal;
    Vector3 onA = c.onA - c.normal * a.radius, onB = c.onB + c.normal * b.radius;
    out.count = 0;
    addPoint(out, (onA + onB) * 0.5f, sep);
    return true;
}

// A sphere or capsule (a) against a box (b). A capsule lying along a face touches it at both ends.
bool roundBox(const WorldShape& a, const WorldShape& b, float margin, Manifold& out) {
    CoreContact c = coreContact(a, b);
    // Only a has a radius to take off; the box is its own core.
    float sep = (c.meet ? -c.depth : c.distance) - a.radius;
    if (sep > margin) return false;
    out.normal = -c.normal;
    out.count = 0;
    addPoint(out, (c.onA - c.normal * a.radius + c.onB) * 0.5f, sep);
    // Once the capsule's segment reaches into the box, an end may lie inside it and have no
    // outward direction, so the single point stands.
    if (a.type != ShapeType::Capsule || c.meet) return true;
    for (Vector3 end : {a.segmentA(), a.segmentB()}) {
        // This end is already the closest point added above.
        if ((end - c.onA).sqrMagnitude() < 1e-6f) continue;
        Vector3 q = closestPointOnBox(b, end);
        Vector3 d = end - q;
        float dist = d.magnitude();
        if (dist < 1e-6f) continue;
        Vector3 n = d / dist;
        float endSep = dist - a.radius;
        // All points share one normal, so an end counts only if its own direction lies within
        // about 45 degrees of it. An end hanging past the box's edge, pushed mostly sideways, is
        // left out.
        if (endSep <= margin && Vector3::dot(n, c.normal) > 0.7f)
            addPoint(out, (end - n * a.radius + q) * 0.5f, endSep);
    }
    return true;
}

// Keeps the part of a convex polygon where dot(p, planeNormal) <= planeOffset. Each clip can add
// one vertex, so out needs room for count + 1 and must not be the same array as in. An empty
// polygon stays empty.
int clipPolygon(const Vector3* in, int count, Vector3 planeNormal, float planeOffset, Vector3* out) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        Vector3 p0 = in[i], p1 = in[(i + 1) % count];
        float d0 = Vector3::dot(p0, planeNormal) - planeOffset;
        float d1 = Vector3::dot(p1, planeNormal) - planeOffset;
        if (d0 <= 0.0f) out[n++] = p0;
        // The strict signs keep a vertex lying on the plane from being emitted twice. With d0 = -1
        // and d1 = 3 the cut falls a quarter of the way along the edge.
        if ((d0 < 0.0f && d1 > 0.0f) || (d0 > 0.0f && d1 < 0.0f))
            out[n++] = p0 + (p1 - p0) * (d0 / (d0 - d1));
    }
    return n;
}

struct Candidate {
    Vector3 position;
    float separation;
};

// Keeps the deepest point, the one farthest from it, and the two that span the largest area with them.
void reduceToFour(const Candidate* c, int count, Vector3 normal, Manifold& out) {
    out.count = 0;
    if (count <= 4) {
        for (int i = 0; i < count; ++i)
            out.points[out.count++] = {c[i].position, c[i].separation};
        return;
    }
    int first = 0;
    for (int i = 1; i < count; ++i)
        if (c[i].separation < c[first].separation) first = i;
    int second = first;
    // Starting below zero lets even a distance of 0 be accepted, so second is set in any case.
    float far = -1.0f;
    for (int i = 0; i < count; ++i) {
        float d = (c[i].position - c[first].position).sqrMagnitude();
        if (d > far) {
            far = d;
            second = i;
        }
    }
    Vector3 p0 = c[first].position, p1 = c[second].position;
    int third = -1, fourth = -1;
    float most = 0.0f, least = 0.0f;
    for (int i = 0; i < count; ++i) {
        // Twice the triangle's signed area: positive on one side of the line p0-p1, negative on
        // the other. The largest and smallest thus pick points on opposite sides. If a side has
        // none, its index stays -1 and fewer than four points are kept.
        float area = Vector3::dot(Vector3::cross(p1 - p0, c[i].position - p0), normal);
        if (area > most) {
            most = area;
            third = i;
        }
        if (area < least) {
            least = area;
            fourth = i;
        }
    }
    for (int i : {first, second, third, fourth})
        if (i >= 0) out.points[out.count++] = {c[i].position, c[i].separation};
}

// Reference face of `ref` with outward normal n (toward `inc`); the face of `inc` most facing it is
// clipped to the reference face's sides.
void faceContact(const WorldShape& ref, const WorldShape& inc, int refAxis, Vector3 n, float margin,
                 Manifold& out) {
    // Only the points are filled in here; boxBox sets the normal afterwards, since n points from
    // ref to inc, which is not always from a to b.
    Vector3 refCenter = ref.center + n * ref.half[refAxis];
    int u = (refAxis + 1) % 3, v = (refAxis + 2) % 3;
    Vector3 U = ref.axes.column(u), V = ref.axes.column(v);
    int m = 0;
    float best = -1.0f;
    for (int k = 0; k < 3; ++k) {
        float d = std::fabs(Vector3::dot(inc.axes.column(k), n));
        if (d > best) {
            best = d;
            m = k;
        }
    }
    // Picks, of the two faces across axis m, the one whose outward normal opposes n, which is the
    // one looking back at ref.
    float side = Vector3::dot(inc.axes.column(m), n) > 0.0f ? -1.0f : 1.0f;
    Vector3 incCenter = inc.center + inc.axes.column(m) * (side * inc.half[m]);
    Vector3 P = inc.axes.column((m + 1) % 3) * inc.half[(m + 1) % 3];
    Vector3 Q = inc.axes.column((m + 2) % 3) * inc.half[(m + 2) % 3];
    // The corners go round the face in order, because clipPolygon treats neighbours in the array
    // as edges. Four clips add at most four vertices, hence the room for eight.
    Vector3 bufA[8] = {incCenter + P + Q, incCenter - P + Q, incCenter - P - Q, incCenter + P - Q};
    Vector3 bufB[8];
    int count = 4;
    // Each pair of planes bounds one side axis: with cu = 2 and a half extent of 0.5, U keeps up
    // to 2.5 and -U, with offset -1.5, keeps from 1.5. The buffers alternate, and the fourth clip
    // ends in bufA, which is read below.
    float cu = Vector3::dot(refCenter, U), cv = Vector3::dot(refCenter, V);
    count = clipPolygon(bufA, count, U, cu + ref.half[u], bufB);
    count = clipPolygon(bufB, count, -U, -cu + ref.half[u], bufA);
    count = clipPolygon(bufA, count, V, cv + ref.half[v], bufB);
    count = clipPolygon(bufB, count, -V, -cv + ref.half[v], bufA);
    Candidate kept[8];
    int keptCount = 0;
    for (int i = 0; i < count; ++i) {
        float sep = Vector3::dot(bufA[i] - refCenter, n);
        // sep is the height above the reference face, negative when sunk into it. Moving back by
        // half puts the contact midway between the surfaces: a corner at -0.02 is recorded at
        // -0.01.
        if (sep <= margin) kept[keptCount++] = {bufA[i] - n * (sep * 0.5f), sep};
    }
    reduceToFour(kept, keptCount, n, out);
}

// Finds the middle of the box edge parallel to edgeAxis that lies farthest along direction: the
// other two axes each step to the side facing it.
Vector3 supportEdgeCenter(const WorldShape& box, int edgeAxis, Vector3 direction) {
    Vector3 c = box.center;
    for (int k = 0; k < 3; ++k) {
        if (k == edgeAxis) continue;
        Vector3 ax = box.axes.column(k);
        c += ax * (Vector3::dot(ax, direction) >= 0.0f ? box.half[k] : -box.half[k]);
    }
    return c;
}

// Separating axis test over three face axes of each box and nine edge cross products. Along each
// axis s is the gap between the projections, negative for overlap, and one gap beyond margin
// proves the boxes apart. Otherwise the largest s, the shallowest overlap, decides the contact
// feature.
bool boxBox(const WorldShape& a, const WorldShape& b, float margin, Manifold& out) {
    Vector3 t = b.center - a.center;
    float faceA = -kInfinity, faceB = -kInfinity, edge = -kInfinity;
    int axisA = 0, axisB = 0, edgeI = 0, edgeJ = 0;
    Vector3 nA, nB, nE;
    for (int i = 0; i < 3; ++i) {
        Vector3 L = a.axes.column(i);
        float d = Vector3::dot(t, L);
        // Centres 1.9 apart with extents of 1 on each side give -0.1.
        float s = std::fabs(d) - a.half[i] - projectedRadius(b, L);
        if (s > margin) return false;
        if (s > faceA) {
            faceA = s;
            axisA = i;
            // Turned along t so that the normal points from a to b.
            nA = d >= 0.0f ? L : -L;
        }
    }
    for (int j = 0; j < 3; ++j) {
        Vector3 L = b.axes.column(j);
        float d = Vector3::dot(t, L);
        float s = std::fabs(d) - projectedRadius(a, L) - b.half[j];
        if (s > margin) return false;
        if (s > faceB) {
            faceB = s;
            axisB = j;
            nB = d >= 0.0f ? L : -L;
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            Vector3 L = Vector3::cross(a.axes.column(i), b.axes.column(j));
            float len = L.magnitude();
            if (len < 1e-3f) continue; // near-parallel edges: a face axis covers them
            L = L / len;
            float d = Vector3::dot(t, L);
            float s = std::fabs(d) - projectedRadius(a, L) - projectedRadius(b, L);
            if (s > margin) return false;
            if (s > edge) {
                edge = s;
                edgeI = i;
                edgeJ = j;
                nE = d >= 0.0f ? L : -L;
            }
        }
    }
    // Faces are preferred over edges and a's faces over b's unless clearly worse, so the chosen feature
    // does not flicker between steps of a resting pair.
    constexpr float relTol = 0.95f, absTol = 0.01f;
    float faceMax = std::max(faceA, faceB);
    // With faceMax at -0.1 an edge must exceed -0.085 to win. If every edge pair was skipped as
    // parallel, edge is still minus infinity and a face is used.
    if (edge > relTol * faceMax + absTol) {
        Vector3 ca, cb;
        // Takes a's edge farthest toward b and b's edge farthest toward a; the contact is midway
        // between their closest points.
        Vector3 ea = supportEdgeCenter(a, edgeI, nE), eb = supportEdgeCenter(b, edgeJ, -nE);
        Vector3 da = a.axes.column(edgeI) * a.half[edgeI], db = b.axes.column(edgeJ) * b.half[edgeJ];
        closestSegmentSegment(ea - da, ea + da, eb - db, eb + db, ca, cb);
        out.normal = nE;
        out.count = 1;
        out.points[0] = {(ca + cb) * 0.5f, edge};
        return true;
    }
    if (faceB > relTol * faceA + absTol) {
        // With b as reference, its outward normal must face a, so nB is reversed for the clipping,
        // while the manifold keeps the direction from a to b.
        faceContact(b, a, axisB, -nB, margin, out);
        out.normal = nB;
    } else {
        faceContact(a, b, axisA, nA, margin, out);
        out.normal = nA;
    }
    // Clipping can leave no point within margin even though no axis separated the boxes; that
    // counts as no contact.
    return out.count > 0;
}

} // namespace

// On true the normal points from a to b; on false the count is 0. Negative separations mean
// overlap, and pairs up to margin apart can still report contact.
bool collide(const WorldShape& a, const WorldShape& b, float margin, Manifold& out) {
    out.count = 0;
    if (a.isBox() && b.isBox()) return boxBox(a, b, margin, out);
    if (!a.isBox() && !b.isBox()) return roundRound(a, b, margin, out);
    if (!a.isBox()) return roundBox(a, b, margin, out);
    // roundBox wants the round shape first, so the pair is swapped and the normal turned back
    // afterwards.
    if (!roundBox(b, a, margin, out)) return false;
    out.normal = -out.normal;
    return true;
}

} // namespace engine::physics
