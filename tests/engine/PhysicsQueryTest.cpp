// Ray casts and overlap queries of the physics world, and the build settings that shape it.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Statics.hpp"
#include "engine/data/Codec.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/World.hpp"
#include "tests/Need.hpp"

using namespace engine;

namespace {

// Each test gets a new instance and with it an empty World, so colliders placed by one test cannot
// turn up in another's queries. The helpers return bare pointers to components that live in that
// world; tests destroy objects through it and do not delete them.
class PhysicsQueryTest : public ::testing::Test {
protected:
    PhysicsWorld& physics() { return world.system<PhysicsWorld>(); }

    // Layer and pose are set before the collider is added, so a query can follow at once without
    // syncTransforms(). size is the full edge length: {2, 2, 2} at the origin spans -1 to 1 on
    // each axis.
    BoxCollider* box(Vector3 position, Vector3 size, Quaternion rotation = Quaternion::identity(),
                     int layer = 0) {
        GameObject* go = world.createGameObject("box");
        go->setLayer(layer);
        go->transform().setPositionAndRotation(position, rotation);
        auto* c = go->addComponent<BoxCollider>();
        c->setSize(size);
        return c;
    }
    SphereCollider* sphere(Vector3 position, float radius) {
        GameObject* go = world.createGameObject("sphere");
        go->transform().setPosition(position);
        auto* c = go->addComponent<SphereCollider>();
        c->setRadius(radius);
        return c;
    }
    // height includes both round ends, and direction picks the axis: 0 lies along x, 1 along y.
    // With height 3 and direction 0 the tip is 1.5 from the centre.
    CapsuleCollider* capsule(Vector3 position, float radius, float height, int direction) {
        GameObject* go = world.createGameObject("capsule");
        go->transform().setPosition(position);
        auto* c = go->addComponent<CapsuleCollider>();
        c->setRadius(radius);
        c->setHeight(height);
        c->setDirection(direction);
        return c;
    }
    // Folds a miss into nullptr, so a test can state hit and miss alike as one expected pointer.
    // The default mask is every layer, wider than that of Physics::raycast, which leaves out layer
    // 2.
    Collider* cast(Vector3 origin, Vector3 dir, float maxDistance = kInfiniteDistance,
                   LayerMask mask = LayerMask::everything(),
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore) {
        RaycastHit hit;
        return physics().raycast(Ray(origin, dir), hit, maxDistance, mask, triggers) ? hit.collider : nullptr;
    }

    World world;
};

bool holds(const std::vector<Collider*>& v, const Collider* c) {
    return std::find(v.begin(), v.end(), c) != v.end();
}

} // namespace

TEST_F(PhysicsQueryTest, RaycastReportsPointNormalAndDistanceOnEachShape) {
    struct Case {
        const char* name;
        Collider* collider;
        Vector3 origin, dir;
        float distance;
        // Zero means that the case does not check the normal.
        Vector3 normal;
    };
    // All five shapes are created while the table is initialised, before the first ray. They stand
    // 10 apart along x, which keeps each ray to its own shape. The turned box shows the ray an
    // edge half a diagonal, sqrt(2), above its centre, so the hit comes at about 3.586.
    Case cases[] = {
        {"box face", box({0, 0, 0}, {2, 2, 2}), {0, 0, -5}, {0, 0, 1}, 4.0f, {0, 0, -1}},
        {"turned box",
         box({10, 0, 0}, {2, 2, 2}, Quaternion::euler(0, 0, 45)),
         {10, 5, 0},
         {0, -1, 0},
         5.0f - std::sqrt(2.0f),
         Vector3::zero()}, // an edge: either face's normal will do
        {"sphere", sphere({20, 0, 0}, 1.5f), {20, 0, 10}, {0, 0, -1}, 8.5f, {0, 0, 1}},
        {"capsule side", capsule({30, 0, 0}, 0.5f, 3.0f, 0), {30.5f, 5, 0}, {0, -1, 0}, 4.5f, {0, 1, 0}},
        {"capsule cap", capsule({40, 0, 0}, 0.5f, 3.0f, 0), {45, 0, 0}, {-1, 0, 0}, 3.5f, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(physics().raycast(Ray(c.origin, c.dir), hit)) << c.name;
        EXPECT_EQ(hit.collider, c.collider) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-5f) << c.name;
        // Holds only for a dir of length 1, because distance is then the factor that leads from
        // origin to point.
        EXPECT_NEAR(Vector3::distance(hit.point, c.origin + c.dir * c.distance), 0.0f, 1e-5f) << c.name;
        if (c.normal != Vector3::zero()) {
            EXPECT_NEAR(Vector3::dot(hit.normal, c.normal), 1.0f, 1e-4f) << c.name;
        }
        // With no Rigidbody the hit names the collider's own transform; under a body it would name
        // the body's.
        EXPECT_EQ(hit.transform, &c.collider->transform()) << c.name;
        EXPECT_EQ(hit.rigidbody, nullptr) << c.name;
    }
}

TEST_F(PhysicsQueryTest, ARayStartingInsideAColliderSeesOnlyWhatLiesBeyondIt) {
    // The scanner's rays start inside the player's own capsule.
    GameObject* player = world.createGameObject("player");
    auto* cc = player->addComponent<CharacterController>();
    BoxCollider* wall = box({0, 1, 3}, {4, 2, 0.2f});
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast(Ray({0, 0.5f, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_NEAR(hit.distance, 2.9f, 1e-5f);
    EXPECT_EQ(cast({0, 0, -5}, {0, 0, 1}), cc) << "seen from outside it is hit like any other";
}

TEST_F(PhysicsQueryTest, MaskDistanceAndTriggerFlagFilterHits) {
    // The three boxes stand in line on the ray: near, then the trigger, then far. Each is on its
    // own layer, so the collider returned shows which filter was applied.
    BoxCollider* near = box({0, 0, 2}, {1, 1, 0.2f}, Quaternion::identity(), 8);
    BoxCollider* far = box({0, 0, 6}, {1, 1, 0.2f}, Quaternion::identity(), 9);
    // No layer is given, so the trigger lands on layer 0 and LayerMask::of(0) singles it out; the
    // trigger flag alone then decides between a hit and nullptr.
    BoxCollider* trigger = box({0, 0, 4}, {1, 1, 0.2f});
    trigger->setIsTrigger(true);
    struct Case {
        const char* name;
        // near's front face is at z 1.9, so a limit of 1.8 misses while 1.9 still hits: the limit
        // itself counts as within reach.
        float maxDistance;
        LayerMask mask;
        QueryTriggerInteraction triggers;
        Collider* expected;
    };
    Case cases[] = {
        {"everything", kInfiniteDistance, LayerMask::everything(), QueryTriggerInteraction::Ignore, near},
        {"masked past the near one", kInfiniteDistance, LayerMask::of(9), QueryTriggerInteraction::Ignore,
         far},
        {"triggers when asked", kInfiniteDistance, LayerMask::of(0), QueryTriggerInteraction::Collide,
         trigger},
        {"triggers skipped", kInfiniteDistance, LayerMask::of(0), QueryTriggerInteraction::Ignore, nullptr},
        {"too short", 1.8f, LayerMask::everything(), QueryTriggerInteraction::Ignore, nullptr},
        {"just long enough", 1.9f, LayerMask::everything(), QueryTriggerInteraction::Ignore, near},
        {"nothing", kInfiniteDistance, LayerMask::nothing(), QueryTriggerInteraction::Collide, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cast({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.mask, c.triggers), c.expected) << c.name;
}

// The body sits on the parent and the collider on a child, so the fields of the hit split:
// collider names the part that was struck, while rigidbody and transform name the object that
// moves as a whole.
TEST_F(PhysicsQueryTest, HitsOnABodysChildColliderNameTheBodysTransform) {
    GameObject* item = world.createGameObject("item");
    auto* rb = item->addComponent<Rigidbody>();
    rb->setIsKinematic(true);
    GameObject* handle = world.createGameObject("handle", &item->transform());
    handle->transform().setLocalPosition({0, 0, 2});
    auto* c = handle->addComponent<SphereCollider>();
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast(Ray({0, 0, -5}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, c);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.transform, &item->transform());
    EXPECT_EQ(c->attachedRigidbody(), rb);
}

// The creation order (z 6, 2, 4) differs from the order by distance, so an unsorted list would
// fail. The surfaces are met at 1.5, 3.7 and 5.5, and a limit of 3 leaves just the sphere.
TEST_F(PhysicsQueryTest, RaycastAllListsEveryHitNearestFirst) {
    BoxCollider* a = box({0, 0, 6}, {1, 1, 1});
    SphereCollider* b = sphere({0, 0, 2}, 0.5f);
    CapsuleCollider* c = capsule({0, 0, 4}, 0.3f, 1.0f, 1);
    box({5, 0, 4}, {1, 1, 1}); // off the ray
    auto hits = physics().raycastAll(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, b);
    EXPECT_EQ(hits[1].collider, c);
    EXPECT_EQ(hits[2].collider, a);
    EXPECT_EQ(physics().raycastAll(Ray({0, 0, 0}, {0, 0, 1}), 3.0f).size(), 1u);
}

// Takes one door through the ways a change reaches the queries: an explicit sync, a world step,
// auto sync, and setters on the collider. The checks build on each other, as each expected
// distance rests on the pose and size left by the lines before.
TEST_F(PhysicsQueryTest, CollidersFollowTheirTransformsAndProperties) {
    BoxCollider* door = box({0, 0, 5}, {2, 2, 0.1f});
    ASSERT_EQ(cast({0, 0, 0}, {0, 0, 1}), door);

    door->transform().setPosition({10, 0, 5});
    physics().syncTransforms();
    EXPECT_EQ(cast({0, 0, 0}, {0, 0, 1}), nullptr) << "moved away, seen after a sync";

    door->transform().setPosition({0, 0, 5});
    world.step(1.0f / 60);
    EXPECT_EQ(cast({0, 0, 0}, {0, 0, 1}), door) << "moved back, seen in the next frame";

    physics().setAutoSyncTransforms(true);
    // Neither a sync nor a step follows this move, so the next ray depends on auto sync. The door
    // is 0.1 thick, which puts its face at 8 - 0.05 = 7.95.
    door->transform().setPosition({0, 0, 8});
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 7.95f, 1e-5f) << "every query re-reads with auto sync";
    physics().setAutoSyncTransforms(false);

    door->setSize({2, 2, 1.1f});
    ASSERT_TRUE(physics().raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 7.45f, 1e-5f) << "a property change applies at once";
    // The centre is an offset from the transform: the middle of the box moves to z 7, and with
    // half of 1.1 in front of it the face is at 7 - 0.55 = 6.45.
    door->setCenter({0, 0, -1});
    ASSERT_TRUE(physics().raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 6.45f, 1e-5f);

    door->gameObject().setLayer(5);
    world.step(1.0f / 60);
    EXPECT_EQ(cast({0, 0, 0}, {0, 0, 1}, kInfiniteDistance, LayerMask::of(0)), nullptr)
        << "the layer follows the object";
}

// The boxes stand one behind another, so taking out the nearest uncovers the next.
TEST_F(PhysicsQueryTest, DisabledInactiveAndDestroyedCollidersAreNotHit) {
    BoxCollider* a = box({0, 0, 2}, {1, 1, 0.1f});
    BoxCollider* b = box({0, 0, 4}, {1, 1, 0.1f});
    BoxCollider* c = box({0, 0, 6}, {1, 1, 0.1f});
    a->setEnabled(false);
    EXPECT_EQ(cast({0, 0, 0}, {0, 0, 1}), b);
    b->gameObject().setActive(false);
    EXPECT_EQ(cast({0, 0, 0}, {0, 0, 1}), c);
    // destroy() takes effect at the end of a frame, so a step must run before the cast; disabling
    // and deactivating above needed none.
    world.destroy(&c->gameObject());
    world.step(1.0f / 60);
    EXPECT_EQ(cast({0, 0, 0}, {0, 0, 1}), nullptr);
    a->setEnabled(true);
    EXPECT_EQ(cast({0, 0, 0}, {0, 0, 1}), a);
}

TEST_F(PhysicsQueryTest, ScaleGrowsShapesTheWayEachShapeAllows) {
    BoxCollider* b = box({0, 0, 0}, {1, 1, 1});
    b->transform().setLocalScale({1, 1, 4});
    SphereCollider* s = sphere({10, 0, 0}, 0.5f);
    s->transform().setLocalScale({1, 3, 2}); // a sphere stays round: the largest scale wins
    CapsuleCollider* c = capsule({20, 0, 0}, 0.5f, 2.0f, 1);
    c->transform().setLocalScale({2, 3, 1}); // radius by the largest across, height along
    // The scales were set after the colliders were added, so the rays below need this sync. The
    // box is then 4 deep and is met at 5 - 2 = 3, and the sphere has radius 0.5 * 3 = 1.5 and is
    // met at 3.5.
    physics().syncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast(Ray({0, 0, -5}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-5f);
    ASSERT_TRUE(physics().raycast(Ray({10, 0, -5}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-5f);
    // Down the capsule's axis: the height is 2 * 3 = 6, half of it is 3, and 10 - 3 = 7.
    ASSERT_TRUE(physics().raycast(Ray({20, 10, 0}, {0, -1, 0}), hit));
    EXPECT_NEAR(hit.distance, 7.0f, 1e-5f);
    // Across the axis the x scale of 2 beats the z scale of 1, so the radius is 1 and the surface
    // is met at x 21, 4 away from 25.
    ASSERT_TRUE(physics().raycast(Ray({25, 0, 0}, {-1, 0, 0}), hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
}

TEST_F(PhysicsQueryTest, OverlapsFindWhatTheyTouch) {
    BoxCollider* b = box({0, 0, 0}, {1, 1, 1});
    SphereCollider* s = sphere({3, 0, 0}, 0.5f);
    // The capsule's near side is at z 2.5. overlapBox() takes half extents, unlike setSize(), so
    // upright the query box would end at 1.9 + 0.5 = 2.4; turned by 45 degrees it reaches 1.9 +
    // 0.71 = 2.61 and touches.
    CapsuleCollider* c = capsule({0, 0, 3}, 0.5f, 2.0f, 0);
    BoxCollider* t = box({-3, 0, 0}, {1, 1, 1});
    t->setIsTrigger(true);
    struct Case {
        const char* name;
        std::vector<Collider*> found;
        std::vector<Collider*> expected;
    };
    // The queries run while the table is built, so the colliders and the trigger flag must be set
    // above it. The point at 0.7 is 0.2 * sqrt(3) = 0.35 from the box corner, within 0.5; the one
    // at 0.9 is 0.69 away, beyond 0.6, although the bounding boxes still overlap.
    Case cases[] = {
        {"sphere on a box corner", physics().overlapSphere({0.7f, 0.7f, 0.7f}, 0.5f), {b}},
        {"sphere just off the corner", physics().overlapSphere({0.9f, 0.9f, 0.9f}, 0.6f), {}},
        {"sphere between", physics().overlapSphere({1.5f, 0, 0}, 1.05f), {b, s}},
        {"turned box reaching the capsule",
         physics().overlapBox({0, 0, 1.9f}, {0.5f, 0.5f, 0.5f}, Quaternion::euler(45, 0, 0)),
         {c}},
        {"box missing all", physics().overlapBox({0, 3, 0}, {2, 0.4f, 2}), {}},
        {"triggers skipped", physics().overlapSphere({-3, 0, 0}, 0.2f), {}},
        {"triggers when asked",
         physics().overlapSphere({-3, 0, 0}, 0.2f, LayerMask::everything(), QueryTriggerInteraction::Collide),
         {t}},
    };
    for (const Case& k : cases) {
        // Equal sizes, with every expected collider found, mean that both lists hold the same
        // colliders in whatever order.
        EXPECT_EQ(k.found.size(), k.expected.size()) << k.name;
        for (Collider* e : k.expected)
            EXPECT_TRUE(holds(k.found, e)) << k.name;
    }
    // The collider's radius of 0.5 and the probe's 0.2 add up to 0.7, so a height of 0.4 touches
    // and 0.8 does not.
    EXPECT_TRUE(physics().checkSphere({3, 0.4f, 0}, 0.2f));
    EXPECT_FALSE(physics().checkSphere({3, 0.8f, 0}, 0.2f));
}

// A collider's own raycast() takes no mask and no trigger flag, so being a trigger does not hide
// the box here. Just the ray and its length count: the face at 4 is within 10 but not within 3.
TEST_F(PhysicsQueryTest, OneColliderCanBeAskedOnItsOwn) {
    BoxCollider* b = box({0, 0, 0}, {2, 2, 2});
    b->setIsTrigger(true);
    RaycastHit hit;
    ASSERT_TRUE(b->raycast(Ray({0, 0, -5}, {0, 0, 1}), hit, 10.0f)) << "a trigger, asked directly";
    EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
    EXPECT_FALSE(b->raycast(Ray({0, 0, -5}, {0, 0, 1}), hit, 3.0f));
    EXPECT_EQ(b->closestPoint({5, 0.5f, 0}), (Vector3{1, 0.5f, 0}));
    EXPECT_EQ(b->closestPoint({0.2f, 0.1f, 0}), (Vector3{0.2f, 0.1f, 0}))
        << "inside is its own closest point";
    auto bounds = b->bounds();
    EXPECT_EQ(bounds.min, (Vector3{-1, -1, -1}));
    EXPECT_EQ(bounds.max, (Vector3{1, 1, 1}));
}

// No world is passed to Physics, yet it finds the fixture's box. The layer pair is set through the
// static side and read through physics() as well, which shows that both work on one state.
TEST_F(PhysicsQueryTest, TheStaticFaceActsOnTheCurrentWorld) {
    BoxCollider* b = box({0, 0, 3}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vector3{0, 0, 0}, Vector3{0, 0, 1}, hit, 10.0f));
    EXPECT_EQ(hit.collider, b);
    EXPECT_TRUE(Physics::raycast(Vector3{0, 0, 0}, Vector3{0, 0, 1}));
    EXPECT_FALSE(Physics::raycast(Vector3{0, 0, 0}, Vector3{0, 0, -1}));
    EXPECT_EQ(Physics::overlapSphere({0, 0, 3}, 0.1f).size(), 1u);
    Physics::ignoreLayerCollision(3, 4);
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(4, 3));
    EXPECT_FALSE(physics().layersCollide(3, 4));
    EXPECT_TRUE(physics().layersCollide(3, 3));
}

TEST(PhysicsSettings, ReadFromTheBuildSettings) {
    auto json = nlohmann::json::parse(R"({
        "gravity": [0, -10, 0],
        "ignoreLayerCollisions": [[8, 9], [10, 10]],
        "bounceThreshold": 1.5,
        "sleepThreshold": 0.01,
        "solverIterations": 12,
        "autoSyncTransforms": true
    })");
    PhysicsSettings s = PhysicsSettings::fromJson(json, "build.json");
    EXPECT_EQ(s.gravity, (Vector3{0, -10, 0}));
    // A listed pair works both ways, and [10, 10] parts a layer from itself. Layers 8 and 10 are
    // both in the list but not as a pair, so they still collide.
    EXPECT_FALSE(s.layersCollide(8, 9));
    EXPECT_FALSE(s.layersCollide(9, 8));
    EXPECT_FALSE(s.layersCollide(10, 10));
    EXPECT_TRUE(s.layersCollide(8, 10));
    EXPECT_EQ(s.bounceThreshold, 1.5f);
    EXPECT_EQ(s.sleepThreshold, 0.01f);
    EXPECT_EQ(s.solverIterations, 12);
    EXPECT_TRUE(s.autoSyncTransforms);
    EXPECT_TRUE(PhysicsSettings::fromJson(nlohmann::json::object(), "build.json").layersCollide(8, 9))
        << "all by default";
}

// Each input holds one fault, and the expected text is the file name with a path to the faulty
// place. For [[8, 32]] the path ends in /0/1, the second entry of the first pair; for [[8]] the
// pair itself is at fault, so it ends in /0.
TEST(PhysicsSettings, BadValuesNameTheFileAndTheKey) {
    struct Case {
        const char* json;
        // A part of the message, not all of it. The gravity text stops without a colon, so the
        // actual path may go on to an entry of the array.
        const char* where;
    };
    Case cases[] = {
        {R"([1, 2])", "build.json: /physics: "},
        {R"({"gravity": [0, "down", 0]})", "build.json: /physics/gravity"},
        {R"({"ignoreLayerCollisions": [[8, 32]]})", "build.json: /physics/ignoreLayerCollisions/0/1: "},
        {R"({"ignoreLayerCollisions": [[8]]})", "build.json: /physics/ignoreLayerCollisions/0: "},
        {R"({"ignoreLayerCollisions": 8})", "build.json: /physics/ignoreLayerCollisions: "},
        {R"({"solverIterations": 0})", "build.json: /physics/solverIterations: "},
        {R"({"sleepThreshold": -1})", "build.json: /physics/sleepThreshold: "},
        {R"({"autoSyncTransforms": 1})", "build.json: /physics/autoSyncTransforms: "},
        {R"({"gravty": [0, -10, 0]})", "build.json: /physics/gravty: unknown physics setting"},
    };
    for (const Case& c : cases) {
        try {
            PhysicsSettings::fromJson(nlohmann::json::parse(c.json), "build.json");
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
        }
    }
}

// The nearer box is on layer 2, which kDefaultRaycastLayers leaves out, so rays with that mask
// pass it and stop at the second box. Overlap queries have a wider default mask.
TEST_F(PhysicsQueryTest, RaysSkipTheIgnoreRaycastLayerUnlessMasked) {
    BoxCollider* hidden = box({0, 0, 2}, {1, 1, 0.2f}, Quaternion::identity(), 2);
    BoxCollider* behind = box({0, 0, 4}, {1, 1, 0.2f});
    EXPECT_EQ(cast({0, 0, 0}, {0, 0, 1}, kInfiniteDistance, kDefaultRaycastLayers), behind);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vector3{0, 0, 0}, Vector3{0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, behind) << "the default mask";
    EXPECT_EQ(cast({0, 0, 0}, {0, 0, 1}, kInfiniteDistance, LayerMask::everything()), hidden);
    EXPECT_EQ(Physics::overlapSphere({0, 0, 2}, 0.3f).size(), 1u) << "overlaps see every layer";
}

TEST_F(PhysicsQueryTest, NewWorldsStartFromTheDefaultSettings) {
    PhysicsSettings s;
    s.gravity = {0, -20, 0};
    s.setLayerCollision(8, 9, false);
    // The defaults are shared by worlds made later, so they have to be put back. The checks below
    // use EXPECT, since a failed ASSERT would leave the test before the reset.
    PhysicsWorld::setDefaultSettings(s);
    {
        World fresh;
        EXPECT_EQ(fresh.system<PhysicsWorld>().gravity(), (Vector3{0, -20, 0}));
        EXPECT_FALSE(fresh.system<PhysicsWorld>().layersCollide(9, 8));
    }
    // Without this, the fixtures of later tests in the same process would start with a gravity of
    // -20.
    Statics::resetAll();
    World after;
    EXPECT_EQ(after.system<PhysicsWorld>().gravity(), (Vector3{0, -9.81f, 0}));
}

TEST_F(PhysicsQueryTest, SettingsAppliedToTheWorldTakeEffect) {
    PhysicsSettings s;
    s.gravity = {0, -3, 0};
    s.setLayerCollision(1, 2, false);
    physics().applySettings(s);
    EXPECT_EQ(physics().gravity(), (Vector3{0, -3, 0}));
    EXPECT_FALSE(physics().layersCollide(2, 1));
}

namespace {
// Numbers as floats: what went in as 0.2 comes back as the nearest float.
void expectSameValue(const nlohmann::json& got, const nlohmann::json& want, const std::string& where) {
    // Numbers come first, so 2 and 2.0 match whichever number type the JSON holds. The tolerance
    // covers 0.2, which returns from a float as about 0.200000003.
    if (want.is_number()) {
        EXPECT_NEAR(got.get<double>(), want.get<double>(), 1e-6) << where;
    } else if (want.is_array() || want.is_object()) {
        // A failed ASSERT leaves just this call, before an index could run past a shorter array.
        // Extra entries in a nested object fail too: a material must come back with its three
        // fields and no more.
        ASSERT_EQ(got.size(), want.size()) << where;
        for (auto it = want.begin(); it != want.end(); ++it) {
            if (want.is_array())
                expectSameValue(got[static_cast<std::size_t>(it - want.begin())], *it, where);
            else
                expectSameValue(got[it.key()], it.value(), where + "." + it.key());
        }
    } else {
        EXPECT_EQ(got, want) << where;
    }
}
} // namespace

TEST(PhysicsTypes, SceneFilesNameTheFieldsAsTheEditorDoes) {
    registerPhysicsTypes();
    World world;
    struct Case {
        const char* type;
        const char* fields;
    };
    const Case cases[] = {
        {"BoxCollider", R"({"center": [0, 1, 0], "size": [2, 3, 4], "isTrigger": true,
                          "material": {"dynamicFriction": 0.2, "staticFriction": 0.3, "bounciness": 0.5}})"},
        {"SphereCollider", R"({"radius": 0.25})"},
        {"CapsuleCollider", R"({"radius": 0.1, "height": 0.6, "direction": 2})"},
        {"CharacterController", R"({"center": [0, 0.9, 0], "radius": 0.4, "height": 1.8, "skinWidth": 0.05,
                                  "stepOffset": 0.25, "slopeLimit": 50, "minMoveDistance": 0})"},
        {"Rigidbody",
         R"({"mass": 2, "drag": 0.5, "angularDrag": 0.1, "useGravity": false, "isKinematic": true,
                        "freezeRotation": true, "maxAngularVelocity": 20})"},
    };
    for (const Case& c : cases) {
        const TypeInfo* info = TypeRegistry::find(c.type);
        ASSERT_NE(info, nullptr) << c.type;
        GameObject* go = world.createGameObject(c.type);
        Component* component = go->addComponent(*info);
        ASSERT_NE(component, nullptr) << c.type;
        const nlohmann::json fields = nlohmann::json::parse(c.fields);
        ReadContext ctx("scene.json");
        info->readFields(component, fields, ctx);
        // Written back out, every field read comes back as it went in.
        WriteContext out;
        const nlohmann::json written = info->writeFields(component, out);
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            // Just the keys that were read in are checked, so the writer may add others, such as
            // fields left at their defaults.
            ASSERT_TRUE(written.contains(it.key())) << c.type << "." << it.key();
            expectSameValue(written[it.key()], it.value(), std::string(c.type) + "." + it.key());
        }
    }
    // A round trip would also pass if reading and writing mixed up two fields in the same way, so
    // some values are checked through the components' own getters.
    auto* box = world.find("BoxCollider")->getComponent<BoxCollider>();
    EXPECT_EQ(box->size(), (Vector3{2, 3, 4}));
    EXPECT_EQ(box->material().bounciness, 0.5f);
    EXPECT_TRUE(need(need(world.find("Rigidbody")).getComponent<Rigidbody>()).isKinematic());
}
