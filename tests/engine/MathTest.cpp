/*
 * Checks the quaternion conventions, the reading back of Euler angles, the seeded random generator
 * and the angle helpers against worked values. Vectors and angles are compared by component with
 * expectNear; expectSameRotation serves where different angles or an opposite sign may stand for
 * the same turn. The generator is static state, so its test seeds it before drawing.
 */
#include <gtest/gtest.h>

#include "engine/core/Quaternion.hpp"
#include "engine/core/Random.hpp"

using namespace engine;

namespace {

// The tolerance holds per axis and angles are not wrapped, so 359.999 against 0 would fail.
void expectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tol) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tol) << a << " vs " << b;
}

// Same rotation, whatever the sign of the quaternion.
void expectSameRotation(Quaternion a, Quaternion b) { EXPECT_NEAR(std::fabs(Quaternion::dot(a, b)), 1.0f, 1e-4f) << a << " vs " << b; }

} // namespace

TEST(Quaternion, AxesFollowTheLeftHandedConvention) {
    // A positive yaw turns right seen from above; a positive pitch looks down; roll turns right over to down.
    expectNear(Quaternion::euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    // Pitching forward down by 30 degrees gives y = -sin 30 = -0.5 and z = cos 30 = 0.866.
    expectNear(Quaternion::euler(30, 0, 0) * Vector3::forward(), {0, -0.5f, 0.8660254f});
    expectNear(Quaternion::euler(0, 0, 90) * Vector3::right(), Vector3::up());
}

TEST(Quaternion, EulerTurnsZThenXThenY) {
    // The rightmost factor acts first, so the roll of 70 comes before the pitch of 20 and the yaw
    // of 40.
    Quaternion composed = Quaternion::angleAxis(40, Vector3::up()) * Quaternion::angleAxis(20, Vector3::right()) *
                          Quaternion::angleAxis(70, Vector3::forward());
    expectSameRotation(Quaternion::euler(20, 40, 70), composed);
}

TEST(Quaternion, EulerAnglesTable) {
    struct Case {
        Vector3 in;
        Vector3 expected; // eulerAngles of euler(in): each in [0, 360), x from the (-90, 90] branch
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, 0, 0}, {350, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 450, 0}, {0, 90, 0}},
        {{45, 180, 0}, {45, 180, 0}},
        {{89, 10, 0}, {89, 10, 0}},
        // Past 90 degrees of pitch the same rotation is read back from the other branch.
        {{100, 0, 0}, {80, 180, 180}},
        {{120, 30, 10}, {60, 210, 190}},
        {{-100, 0, 0}, {280, 180, 180}},
        {{0, 0, -30}, {0, 0, 330}},
        {{360, 360, 360}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "euler" << c.in);
        // On the other branch x becomes 180 - x while y and z gain 180, wrapped into range: (120,
        // 30, 10) is read back as (60, 210, 190).
        Vector3 e = Quaternion::euler(c.in).eulerAngles();
        expectNear(e, c.expected, 2e-3f);
        for (float v : {e.x, e.y, e.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        expectSameRotation(Quaternion::euler(e), Quaternion::euler(c.in));
    }
}

TEST(Quaternion, StraightUpAndDownFoldRollIntoYaw) {
    for (float pitch : {90.0f, -90.0f}) {
        // Here yaw and roll turn about the same vertical line, so just their combination can be
        // read back: a yaw of 10 (30 - 20) at pitch 90, and of 50 (30 + 20) at pitch -90.
        Quaternion q = Quaternion::euler(pitch, 30, 20);
        Vector3 e = q.eulerAngles();
        EXPECT_NEAR(e.z, 0.0f, 1e-3f);
        expectSameRotation(Quaternion::euler(e), q);
    }
}

TEST(Quaternion, LookRotationSlerpAndInverse) {
    // The direction is not of unit length; only where it points counts.
    Quaternion look = Quaternion::lookRotation({1, 0, 1});
    expectNear(look.eulerAngles(), {0, 45, 0});
    Quaternion half = Quaternion::slerp(Quaternion::identity(), Quaternion::euler(0, 90, 0), 0.5f);
    expectNear(half.eulerAngles(), {0, 45, 0});
    Quaternion q = Quaternion::euler(12, 34, 56);
    expectNear((q.inverse() * q) * Vector3{1, 2, 3}, {1, 2, 3});
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0, 0, 60)), 60.0f, 1e-3f);
}

TEST(Random, SeededRunsRepeatAndRangesHold) {
    Random::initState(42);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(Random::range(0, 10));
    Random::initState(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::range(0, 10), first[static_cast<size_t>(i)]);

    bool seen[5] = {};
    for (int i = 0; i < 2000; ++i) {
        int v = Random::range(3, 8);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 8); // the maximum is exclusive
        // Values 3 to 7 map to slots 0 to 4, so the check below shows that both ends of the range
        // are reached.
        seen[v - 3] = true;
        Vector2 p = Random::insideUnitCircle();
        ASSERT_LE(p.sqrMagnitude(), 1.0f);
        float f = Random::range(-2.0f, 2.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 2.0f);
    }
    for (bool s : seen) EXPECT_TRUE(s);
    // An empty range gives back its minimum.
    EXPECT_EQ(Random::range(5, 5), 5);
}

TEST(Mathf, AngleHelpers) {
    // The shortest signed turn from the first angle to the second: 10 - 350 = -340, and a full
    // turn more makes 20.
    EXPECT_FLOAT_EQ(Mathf::deltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::deltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Mathf::normalizeAngle(-30), 330);
    EXPECT_FLOAT_EQ(Mathf::repeat(7.5f, 3), 1.5f);
    // Rises to 3, then comes back by the remaining 1 to 2.
    EXPECT_FLOAT_EQ(Mathf::pingPong(4, 3), 2);
}
