// The shape geometry under the physics world, checked against slow, obviously correct searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Random.hpp"
#include "engine/physics/Bvh.hpp"
#include "engine/physics/Geometry.hpp"
#include "engine/physics/GeometryDetail.hpp"

using namespace engine;
using namespace engine::physics;

namespace {

// Draws random shapes from fixed seeds, so a failing case can be repeated, and checks the geometry
// routines against slower answers. A round shape's gap is found again by searching along its core,
// a sweep is replayed in small steps, and the tree is compared with a plain loop over its boxes.
// Dice feeds randomShape, and gapBetween gives the tests one signed distance whatever the pair.
// The touching, resting and ray tests use hand-placed shapes whose answers follow from their
// sizes. Draw order matters: an extra draw changes the shapes that follow it in the same test.
class Dice {
public:
    explicit Dice(uint64_t seed) : gen_(seed) {}
    // Drops the low 8 bits and divides by 2^24. For a 32-bit draw that leaves 24 bits, which a
    // float holds exactly, so the fraction stays below 1 before it is scaled to lo..hi.
    float range(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(gen_.next() >> 8) / 16777216.0f;
    }
    Vector3 inCube(float half) { return {range(-half, half), range(-half, half), range(-half, half)}; }
    Quaternion rotation() { return Quaternion::euler(range(0, 360), range(0, 360), range(0, 360)); }

private:
    Random::Generator gen_;
};

// The centre is drawn first, within 2 units of the origin on each axis. Box half sizes and radii
// start at 0.05, so no shape is flat or empty.
WorldShape randomShape(Dice& dice, ShapeType type) {
    Vector3 c = dice.inCube(2.0f);
    switch (type) {
    case ShapeType::Box:
        return WorldShape::box(c, Mat3::fromRotation(dice.rotation()),
                               {dice.range(0.05f, 1.0f), dice.range(0.05f, 1.0f), dice.range(0.05f, 1.0f)});
    case ShapeType::Sphere:
        return WorldShape::sphere(c, dice.range(0.05f, 1.0f));
    case ShapeType::Capsule: {
        // Half the capsule's core, in a random direction. Its length may be close to zero, so
        // capsules that are nearly spheres are covered too.
        Vector3 axis = (Quaternion(dice.rotation()) * Vector3::up()) * dice.range(0.0f, 1.0f);
        return WorldShape::capsule(c - axis, c + axis, dice.range(0.05f, 0.8f));
    }
    }
    // Reached only for a type outside the three cases above.
    return {};
}

// Minimum of a convex function on [0, 1] by golden-section search, in double.
double minimise(const std::function<double(double)>& f) {
    double lo = 0.0, hi = 1.0;
    // The inverse golden ratio, for which g * g = 1 - g. On [0, 1] the probes are 0.382 and 0.618;
    // if the range shrinks to [0, 0.618], its upper probe is 0.618 * 0.618 = 0.382, already
    // evaluated. Each step therefore costs one new call of f.
    const double g = 0.6180339887498949;
    double a = hi - g * (hi - lo), b = lo + g * (hi - lo), fa = f(a), fb = f(b);
    // Each pass keeps 0.618 of the range, so 200 passes shrink it far below the resolution of a
    // double.
    for (int i = 0; i < 200; ++i) {
        if (fa < fb) {
            // The minimum cannot lie above b, so the top is cut off. The old a must be copied into
            // b before a is recomputed, or its value would be lost.
            hi = b;
            b = a;
            fb = fa;
            a = hi - g * (hi - lo);
            fa = f(a);
        } else {
            lo = a;
            a = b;
            fa = fb;
            b = lo + g * (hi - lo);
            fb = f(b);
        }
    }
    // The probes stay inside the range, so the two ends are evaluated as well for a minimum that
    // sits exactly at 0 or 1.
    return std::min({fa, fb, f(0.0), f(1.0)});
}

double pointBoxDistance(const WorldShape& box, Vector3 p) {
    return (closestPointOnBox(box, p) - p).magnitude();
}

// The gap of a round shape (its core swept by t) to another shape, worked out as a 1-D search.
double referenceGap(const WorldShape& round, const WorldShape& other) {
    // A sphere is treated as a core of zero length, so both ends are its centre and the search
    // runs over a constant.
    Vector3 a = round.type == ShapeType::Capsule ? round.segmentA() : round.center;
    Vector3 b = round.type == ShapeType::Capsule ? round.segmentB() : round.center;
    // Distance from the point at t on the round core to the other shape's core, or to the box
    // itself. Distance to a convex set is convex along a straight line, which is what minimise
    // needs to find the true minimum.
    auto coreDistance = [&](double t) {
        Vector3 p = Vector3::lerpUnclamped(a, b, static_cast<float>(t));
        if (other.isBox()) return pointBoxDistance(other, p);
        Vector3 q0 = other.type == ShapeType::Capsule ? other.segmentA() : other.center;
        Vector3 q1 = other.type == ShapeType::Capsule ? other.segmentB() : other.center;
        return static_cast<double>((closestPointOnSegment(p, q0, q1) - p).magnitude());
    };
    // Cores are measured without their radii, so both come off at the end. Two spheres with
    // centres 2 apart and radii 0.5 and 0.3 have a gap of 2 - 0.5 - 0.3 = 1.2. A box has no radius
    // to subtract.
    return minimise(coreDistance) - round.radius - (other.isBox() ? 0.0f : other.radius);
}

// Two boxes go through the separating-axis test and other pairs through proximity. Both results
// are read as a signed gap, below zero when the shapes overlap.
float gapBetween(const WorldShape& a, const WorldShape& b) {
    return a.isBox() && b.isBox() ? satBoxBox(a, b).separation : proximity(a, b).gap;
}

} // namespace

TEST(PhysicsGeometry, ProximityOfRoundShapesMatchesAOneDimensionalSearch) {
    Dice dice(1);
    const ShapeType rounds[] = {ShapeType::Sphere, ShapeType::Capsule};
    const ShapeType others[] = {ShapeType::Box, ShapeType::Sphere, ShapeType::Capsule};
    for (ShapeType r : rounds) {
        for (ShapeType o : others) {
            for (int i = 0; i < 400; ++i) {
                WorldShape a = randomShape(dice, r), b = randomShape(dice, o);
                // A negative result only says that the shapes overlap: the distance between cores
                // cannot fall below zero, so it does not measure how deep they are.
                double expected = referenceGap(a, b);
                if (expected < 0.0) continue; // overlap depths are checked below, by construction
                // The normal points from b towards a. Closing a gap of 0.3 therefore means moving
                // a by -0.3 along it, which is the sign used below.
                Proximity p = proximity(a, b);
                ASSERT_NEAR(p.gap, expected, 2e-4) << "round " << int(r) << " vs " << int(o) << " case " << i;
                // Moving a along the normal by the gap brings the surfaces together.
                ASSERT_NEAR(gapBetween(a.translated(-p.normal * p.gap), b), 0.0f, 2e-3f);
                // The reported point lies on b's surface.
                ASSERT_NEAR((closestPoint(b, p.pointOnB) - p.pointOnB).magnitude(), 0.0f, 1e-4f);
            }
        }
    }
}

TEST(PhysicsGeometry, OverlapDepthIsTheLeastPushThatSeparates) {
    Dice dice(2);
    const ShapeType rounds[] = {ShapeType::Sphere, ShapeType::Capsule};
    for (ShapeType r : rounds) {
        for (int i = 0; i < 400; ++i) {
            WorldShape box = randomShape(dice, ShapeType::Box);
            WorldShape round = randomShape(dice, r);
            // Puts the round shape within 0.5 of the box centre on each axis so that overlaps are
            // common. Its size and orientation stay as drawn.
            round.center = box.center + dice.inCube(0.5f);
            Proximity p = proximity(round, box);
            // Small shapes can still miss each other at this range, and those pairs have no depth
            // to check.
            if (p.gap >= 0.0f) continue;
            // Pushed out by the depth the two just touch; pushed a little less they still overlap.
            EXPECT_NEAR(gapBetween(round.translated(p.normal * -p.gap), box), 0.0f, 2e-3f);
            // The gap is negative here, so -p.gap is the depth. With a depth of 0.4 the push is
            // 0.36, which leaves 0.04 of overlap.
            EXPECT_TRUE(overlaps(round.translated(p.normal * (-p.gap * 0.9f)), box));
        }
    }
}

TEST(PhysicsGeometry, SweepsStopAtTheTargetGapAndNeverPassIt) {
    Dice dice(3);
    const ShapeType types[] = {ShapeType::Box, ShapeType::Sphere, ShapeType::Capsule};
    int hits = 0;
    for (ShapeType mt : types) {
        for (ShapeType ot : types) {
            for (int i = 0; i < 200; ++i) {
                WorldShape mover = randomShape(dice, mt), obstacle = randomShape(dice, ot);
                mover.center = obstacle.center + dice.inCube(4.0f);
                // The start must lie well outside the 0.01 target. Otherwise a stop could count as
                // already touching, and the startedTouching check below would not hold.
                if (gapBetween(mover, obstacle) < 0.05f) continue;
                // Aims near the obstacle's centre and scales the motion by 0.5 to 2.5, so some
                // movers stop short while others would pass right through.
                Vector3 delta = (obstacle.center + dice.inCube(1.0f) - mover.center) * dice.range(0.5f, 2.5f);
                const float target = 0.01f;
                SweepHit hit;
                bool stopped = sweep(mover, delta, obstacle, target, hit);
                float end = stopped ? hit.fraction : 1.0f;
                // Replays the path in 51 samples up to the stop, or over the whole motion if there
                // was none. A sweep that tunnelled through or stopped late shows up as a gap under
                // the target, with 0.001 allowed for rounding.
                for (int k = 0; k <= 50; ++k) {
                    float f = end * static_cast<float>(k) / 50.0f;
                    ASSERT_GE(gapBetween(mover.translated(delta * f), obstacle), target - 1e-3f)
                        << "types " << int(mt) << "/" << int(ot) << " case " << i << " at " << f;
                }
                if (stopped) {
                    ++hits;
                    EXPECT_FALSE(hit.startedTouching);
                    EXPECT_NEAR(gapBetween(mover.translated(delta * hit.fraction), obstacle), target, 2e-3f);
                    EXPECT_LT(Vector3::dot(hit.normal, delta), 0.0f) << "the normal faces the mover";
                } else {
                    // Had it been stopped, the whole motion would have come closer than the target somewhere.
                    float closest = kInfinity;
                    // Samples the free path again, eight times as finely as the loop above, to
                    // catch a brief close pass between its steps.
                    for (int k = 0; k <= 400; ++k)
                        closest =
                            std::min(closest, gapBetween(mover.translated(delta * (k / 400.0f)), obstacle));
                    EXPECT_GT(closest, target - 2e-3f)
                        << "types " << int(mt) << "/" << int(ot) << " case " << i;
                }
            }
        }
    }
    // Guards against an empty success: if sweep reported no hits at all, the checks on stopped
    // movers would not run.
    EXPECT_GT(hits, 300);
}

TEST(PhysicsGeometry, AMoverAlreadyTouchingIsStoppedOnlyWhenClosingIn) {
    WorldShape floor = WorldShape::box({0, -0.5f, 0}, Mat3::identity(), {5, 0.5f, 5});
    // The floor's top is at y = 0 and the ball's lowest point is at 0.51 - 0.5 = 0.01, exactly the
    // target gap used in the sweeps below.
    WorldShape ball = WorldShape::sphere({0, 0.5f + 0.01f, 0}, 0.5f);
    SweepHit hit;
    EXPECT_FALSE(sweep(ball, {1, 0, 0}, floor, 0.01f, hit)) << "sliding along";
    EXPECT_FALSE(sweep(ball, {0, 1, 0}, floor, 0.01f, hit)) << "leaving";
    // Direction decides the result, not speed. Even a move of 600 units must stop at fraction 0
    // and not pass through the floor.
    ASSERT_TRUE(sweep(ball, {0, -600, 0}, floor, 0.01f, hit)) << "pressing down, however hard";
    EXPECT_TRUE(hit.startedTouching);
    EXPECT_EQ(hit.fraction, 0.0f);
}

TEST(PhysicsGeometry, ManifoldsHoldRestingShapesLevel) {
    WorldShape floor = WorldShape::box({0, -0.5f, 0}, Mat3::identity(), {5, 0.5f, 5});
    // A cube with a long diagonal pointing nearly straight down.
    WorldShape corner =
        WorldShape::box({0, 0.18f, 0}, Mat3::fromRotation(Quaternion::euler(35, 0, 45)), {0.1f, 0.1f, 0.1f});
    struct Case {
        const char* name;
        WorldShape shape;
        int points;
        float separation;
    };
    // Separations follow from the heights. The flat box has its underside at 0.099 - 0.1 = -0.001,
    // and the standing capsule's core ends at 0.06, leaving 0.01 under its radius of 0.05. A face
    // rests on four points, a lying capsule on two, and a corner or round end on one.
    Case cases[] = {
        {"box flat",
         WorldShape::box({0, 0.099f, 0}, Mat3::fromRotation(Quaternion::euler(0, 30, 0)), {0.2f, 0.1f, 0.3f}),
         4, -0.001f},
        {"box on a corner", corner, 1, 0.18f - projectedRadius(corner, Vector3::up())},
        {"capsule lying", WorldShape::capsule({-0.2f, 0.05f, 0}, {0.2f, 0.05f, 0}, 0.05f), 2, 0.0f},
        {"capsule standing", WorldShape::capsule({0, 0.06f, 0}, {0, 0.3f, 0}, 0.05f), 1, 0.01f},
        {"sphere", WorldShape::sphere({0, 0.1f, 0}, 0.1f), 1, 0.0f},
    };
    for (const Case& c : cases) {
        Manifold m;
        // The 0.02 margin lets shapes that are still slightly apart produce contacts, as the
        // standing capsule does with its gap of 0.01.
        ASSERT_TRUE(collide(c.shape, floor, 0.02f, m)) << c.name;
        EXPECT_EQ(m.count, c.points) << c.name;
        EXPECT_NEAR(m.normal.y, -1.0f, 1e-4f) << c.name << ": the normal runs from the shape into the floor";
        for (int i = 0; i < m.count; ++i)
            EXPECT_NEAR(m.points[i].separation, c.separation, 2e-3f) << c.name;
        // The same pair the other way round mirrors the normal.
        Manifold back;
        ASSERT_TRUE(collide(floor, c.shape, 0.02f, back));
        EXPECT_NEAR(back.normal.y, 1.0f, 1e-4f) << c.name;
    }
    Manifold none;
    // The sphere's underside is at 0.2 - 0.1 = 0.1, five times the margin.
    EXPECT_FALSE(collide(WorldShape::sphere({0, 0.2f, 0}, 0.1f), floor, 0.02f, none)) << "beyond the margin";
}

TEST(PhysicsGeometry, RaysMissWhatTheyStartInsideAndHitFacesSquarely) {
    WorldShape box = WorldShape::box({0, 0, 0}, Mat3::fromRotation(Quaternion::euler(0, 45, 0)), {1, 1, 1});
    float t;
    Vector3 n;
    EXPECT_FALSE(raycastShape(box, {0, 0, 0}, {0, 0, 1}, 10, t, n)) << "from inside";
    ASSERT_TRUE(raycastShape(box, {0, 0.5f, -5}, {0, 0, 1}, 10, t, n)) << "onto an edge";
    // Turned by 45 degrees, the box shows a vertical edge at distance sqrt(2) from its centre, so
    // the ray travels 5 - 1.414 = 3.586.
    EXPECT_NEAR(t, 5.0f - std::sqrt(2.0f), 1e-5f);
    ASSERT_TRUE(raycastShape(box, {-5, 0, -5}, Vector3{1, 0, 1}.normalized(), 10, t, n)) << "onto a face";
    // This ray runs straight at a face, 1 from the centre, from a start 5 * sqrt(2) away: 7.071 -
    // 1 = 6.071.
    EXPECT_NEAR(t, 5.0f * std::sqrt(2.0f) - 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::dot(n, Vector3{-1, 0, -1}.normalized()), 1.0f, 1e-5f);
    // The edge is 3.586 away, just past the reach of 3.5.
    EXPECT_FALSE(raycastShape(box, {0, 0, -5}, {0, 0, 1}, 3.5f, t, n)) << "too short";
}

TEST(PhysicsGeometry, TheTreeFindsWhatAScanOfEveryBoxFinds) {
    Dice dice(4);
    // A single box, a few, and enough for a tree several levels deep.
    for (int size : {1, 2, 5, 17, 300}) {
        std::vector<Aabb> boxes;
        std::vector<Bvh::Item> items;
        for (int i = 0; i < size; ++i) {
            // Some piled on one spot, the rest scattered: both shapes of tree get built.
            Vector3 c = i % 4 == 0 ? Vector3{1, 1, 1} : dice.inCube(10.0f);
            boxes.push_back(
                Aabb::around(c, {dice.range(0.05f, 2.0f), dice.range(0.05f, 2.0f), dice.range(0.05f, 2.0f)}));
            items.push_back({i, boxes.back()});
        }
        Bvh tree;
        tree.build(items);
        ASSERT_EQ(tree.size(), static_cast<std::size_t>(size));
        // The first round queries the tree as built, the second after every box has moved and the
        // tree has been refitted.
        for (int round = 0; round < 2; ++round) {
            for (int q = 0; q < 200; ++q) {
                Aabb probe = Aabb::around(dice.inCube(10.0f), {dice.range(0.1f, 3.0f), dice.range(0.1f, 3.0f),
                                                               dice.range(0.1f, 3.0f)});
                std::vector<int> found, expected;
                tree.query(probe, [&](int id) { found.push_back(id); });
                for (int i = 0; i < size; ++i)
                    if (boxes[static_cast<std::size_t>(i)].overlaps(probe)) expected.push_back(i);
                // The tree reports ids in its own order, while expected is filled in rising order.
                // Sorting makes them comparable, and an id reported twice still fails.
                std::sort(found.begin(), found.end());
                ASSERT_EQ(found, expected) << "size " << size << " round " << round;

                // The nudge along x keeps a draw of exactly zero from being normalised.
                Vector3 o = dice.inCube(12.0f), d = (dice.inCube(1.0f) + Vector3{0.01f, 0, 0}).normalized();
                float reach = dice.range(1.0f, 30.0f);
                std::vector<int> crossed, entered;
                // The callback leaves its float argument alone, so the ray keeps its full reach
                // and every crossed box is collected, not just the nearest.
                tree.raycast(o, d, reach, [&](int id, float&) { crossed.push_back(id); });
                for (int i = 0; i < size; ++i)
                    if (boxes[static_cast<std::size_t>(i)].rayEntry(o, safeInverse(d), reach) != kInfinity)
                        entered.push_back(i);
                std::sort(crossed.begin(), crossed.end());
                ASSERT_EQ(crossed, entered) << "size " << size << " round " << round;
            }
            // Everything moves; the refitted tree must still find it all.
            for (int i = 0; i < size; ++i) {
                Vector3 shift = dice.inCube(4.0f);
                boxes[static_cast<std::size_t>(i)] = Aabb{boxes[static_cast<std::size_t>(i)].min + shift,
                                                          boxes[static_cast<std::size_t>(i)].max + shift};
            }
            // Refitting reads each new box by id from the same array the scan uses, so boxes must
            // be updated first.
            tree.refit([&](int id) { return boxes[static_cast<std::size_t>(id)]; });
        }
    }
}
