// Rigid bodies: thrown items landing and sleeping, continuous collision, kinematic switching, velocity
// changes, bounce and friction, and piles that must not blow apart.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/World.hpp"

using namespace engine;

namespace {

// Shorter than the 0.02 s fixed step that the expected values below use. Tests that need exactly
// one physics step pass fixedDeltaTime to step() instead.
constexpr float kFrame = 1.0f / 60.0f;
const Vector3 kThrow = Vector3{0, 0, 1} * (400.0f / 60.0f); // the game's throw: forward × 400 × 1/60

enum class Item { Box, Capsule, Sphere };

// Gives each test a new world with a wide static floor. Tests add bodies with item() and scenery
// with box(), and those that loop over cases destroy the item at the end of a case, so that the
// next one starts in the same place without hitting it.
class PhysicsBodyTest : public ::testing::Test {
protected:
    PhysicsBodyTest() {
        // Centred at -0.5 and 1 thick, the floor has its top at y = 0, so lowestPoint() reads
        // directly as height above it.
        floor = box(nullptr, {0, -0.5f, 0}, {60, 1, 60});
        floor->setMaterial(PhysicsMaterial{});
    }

    // Makes a new object when go is null, otherwise moves the one given. No Rigidbody is added, so
    // the box is fixed scenery unless the caller adds one, as the pusher test does.
    BoxCollider* box(GameObject* go, Vector3 center, Vector3 size) {
        if (!go) go = world.createGameObject("box");
        go->transform().setPosition(center);
        auto* c = go->addComponent<BoxCollider>();
        c->setSize(size);
        return c;
    }
    // The body is added last, to an object that already has its pose and collider.
    Rigidbody* item(Item kind, Vector3 at, Quaternion rotation = Quaternion::identity()) {
        GameObject* go = world.createGameObject("item");
        go->transform().setPositionAndRotation(at, rotation);
        switch (kind) {
        case Item::Box:
            // The box is 0.1 high, so one lying level on the floor has its centre at y = 0.05, the
            // height at which several tests start it.
            go->addComponent<BoxCollider>()->setSize({0.2f, 0.1f, 0.3f});
            break;
        case Item::Capsule: {
            auto* c = go->addComponent<CapsuleCollider>();
            c->setRadius(0.05f);
            c->setHeight(0.3f);
            break;
        }
        case Item::Sphere:
            go->addComponent<SphereCollider>()->setRadius(0.08f);
            break;
        }
        return go->addComponent<Rigidbody>();
    }
    // Uses the collider's world bounds, so it works whichever side the item came to rest on.
    float lowestPoint(Rigidbody* rb) { return rb->getComponent<Collider>()->bounds().min.y; }

    World world;
    BoxCollider* floor;
};

} // namespace

TEST_F(PhysicsBodyTest, AVelocityChangeIgnoresMassAndAnImpulseDoesNot) {
    struct Case {
        float mass;
        ForceMode mode;
        float expectedSpeed;
    };
    // kThrow is 400 / 60, about 6.667. As a velocity change it is the speed itself; as an impulse
    // it is divided by the mass, so 2 kg gives 3.333.
    const Case cases[] = {
        {0.1f, ForceMode::VelocityChange, 6.6667f},
        {1.0f, ForceMode::VelocityChange, 6.6667f},
        {10.0f, ForceMode::VelocityChange, 6.6667f},
        {2.0f, ForceMode::Impulse, 3.3333f},
    };
    for (const Case& c : cases) {
        Rigidbody* rb = item(Item::Box, {0, 5, 0});
        rb->setMass(c.mass);
        // With gravity off, the speed after the step comes from the throw alone.
        rb->setUseGravity(false);
        rb->addForce(kThrow, c.mode);
        world.step(world.time().fixedDeltaTime);
        EXPECT_NEAR(rb->velocity().magnitude(), c.expectedSpeed, 1e-3f) << "mass " << c.mass;
        EXPECT_NEAR(rb->velocity().z, c.expectedSpeed, 1e-3f);
        world.destroyImmediate(&rb->gameObject());
    }
}

TEST_F(PhysicsBodyTest, ThrownItemsComeToRestOnTheFloorAndSleep) {
    struct Case {
        const char* name;
        Item kind;
        Quaternion held;
    };
    const Case cases[] = {
        {"box held level", Item::Box, Quaternion::identity()},
        {"box held askew", Item::Box, Quaternion::euler(30, 20, 10)},
        {"capsule held upright", Item::Capsule, Quaternion::identity()},
        {"capsule held pointing ahead", Item::Capsule, Quaternion::euler(80, 0, 0)},
        {"ball", Item::Sphere, Quaternion::identity()},
    };
    for (const Case& c : cases) {
        Rigidbody* rb = item(c.kind, {0, 1.2f, 0}, c.held);
        // Carried: kinematic, its collider a trigger. Thrown: a dynamic solid given a velocity change.
        rb->setIsKinematic(true);
        rb->getComponent<Collider>()->setIsTrigger(true);
        world.stepFrames(10, kFrame);
        rb->getComponent<Collider>()->setIsTrigger(false);
        rb->setIsKinematic(false);
        rb->addForce(kThrow, ForceMode::VelocityChange);
        float seconds = 0.0f;
        // The cap of 8 seconds ends the loop for an item that stays awake; the requirement proper
        // is the 5 seconds checked below.
        while (!rb->isSleeping() && seconds < 8.0f) {
            world.step(kFrame);
            seconds += kFrame;
        }
        EXPECT_TRUE(rb->isSleeping()) << c.name;
        EXPECT_LT(seconds, 5.0f) << c.name;
        EXPECT_NEAR(lowestPoint(rb), 0.0f, 0.01f) << c.name << ": resting on the floor, not in it";
        EXPECT_GT(rb->position().z, 1.0f) << c.name << ": it went forward";
        // Its pose, as recorded, holds.
        Vector3 p = rb->position();
        Quaternion q = rb->rotation();
        world.stepSeconds(1.0f, kFrame);
        // Compared exactly: a sleeping body must not drift at all, not even by a rounding error.
        EXPECT_EQ(rb->position(), p) << c.name;
        EXPECT_EQ(rb->rotation(), q) << c.name;
        world.destroyImmediate(&rb->gameObject());
    }
}

TEST_F(PhysicsBodyTest, FastItemsNeverPassThroughAThinWall) {
    // Centred at z = 3 and 0.1 thick, the wall has its near face at z = 2.95. The limits below are
    // this face for the centre of mass, and 1 cm past it for the final bounds.
    BoxCollider* wall = box(nullptr, {0, 2, 3}, {20, 4, 0.1f});
    wall->setMaterial(PhysicsMaterial{0.6f, 0.6f, 0.5f});
    struct Case {
        Item kind;
        Quaternion held;
        // At 20 m/s an item covers 0.4 m in a 0.02 s step, four times the wall's thickness, so
        // testing for overlap at the end of a step could miss the wall altogether.
        float speed;
        float angle; // of incidence, degrees from the wall's normal
    };
    // Three shapes, three poses, two speeds and three angles make 54 cases.
    std::vector<Case> cases;
    for (Item kind : {Item::Box, Item::Capsule, Item::Sphere})
        for (Quaternion held :
             {Quaternion::identity(), Quaternion::euler(90, 0, 0), Quaternion::euler(40, 30, 0)})
            for (float speed : {10.0f, 20.0f})
                for (float angle : {0.0f, 35.0f, 70.0f})
                    cases.push_back({kind, held, speed, angle});
    for (const Case& c : cases) {
        Rigidbody* rb = item(c.kind, {0, 1.5f, 0}, c.held);
        // Make a small item: 0.1 m at its thinnest.
        if (auto* b = rb->getComponent<BoxCollider>()) b->setSize({0.1f, 0.1f, 0.1f});
        rb->setUseGravity(false);
        float a = c.angle * Mathf::Deg2Rad;
        // An angle of 0 heads straight at the wall. At 70 degrees and 10 m/s just 3.4 m/s points
        // at it and 9.4 m/s runs along it; the item then meets the wall nearly 8 m to the side,
        // still within its half width of 10 m.
        rb->setVelocity(Vector3{std::sin(a), 0, std::cos(a)} * c.speed);
        // The spin turns corners and ends towards the wall, so it is not always the same part that
        // hits first.
        rb->setAngularVelocity({3, 5, 1});
        // Its middle never enters the wall (an end may dip into it for a step as it turns), and it ends up
        // wholly on the near side.
        for (int i = 0; i < 60; ++i) {
            world.step(kFrame);
            ASSERT_LT(rb->worldCenterOfMass().z, 2.95f)
                << "kind " << int(c.kind) << " speed " << c.speed << " angle " << c.angle << " frame " << i;
        }
        EXPECT_LT(rb->getComponent<Collider>()->bounds().max.z, 2.96f)
            << "kind " << int(c.kind) << " speed " << c.speed << " angle " << c.angle;
        world.destroyImmediate(&rb->gameObject());
    }
}

TEST_F(PhysicsBodyTest, TurningKinematicMidFlightStopsItAndDynamicAgainDropsItFromRest) {
    Rigidbody* rb = item(Item::Box, {0, 1.5f, 0});
    rb->addForce(kThrow, ForceMode::VelocityChange);
    world.stepSeconds(0.2f, kFrame);
    rb->setIsKinematic(true);
    // Read before another step: the setter itself clears the velocity.
    EXPECT_EQ(rb->velocity(), Vector3::zero());
    Vector3 held = rb->position();
    world.stepSeconds(1.0f, kFrame);
    EXPECT_EQ(rb->position(), held);
    rb->setIsKinematic(false);
    world.stepSeconds(0.2f, kFrame);
    EXPECT_NEAR(rb->position().z, held.z, 1e-3f) << "no velocity kept from before";
    // Falling from rest for 0.2 s covers about 0.2 m, so a drop of 0.1 m leaves room for the step
    // timing.
    EXPECT_LT(rb->position().y, held.y - 0.1f) << "falling again";
}

TEST_F(PhysicsBodyTest, BouncinessAndFrictionShapeTheLanding) {
    struct Case {
        const char* name;
        PhysicsMaterial material;
        float minBounce, maxBounce; // highest point after the first impact, as a share of the drop
    };
    const Case cases[] = {
        {"dead", {0.6f, 0.6f, 0.0f}, 0.0f, 0.02f},
        {"lively", {0.6f, 0.6f, 1.0f}, 0.6f, 1.05f},
    };
    for (const Case& c : cases) {
        floor->setMaterial(c.material);
        // With a radius of 0.08 the ball's lowest point starts at 2.0, which is why the heights
        // below are divided by 2.
        Rigidbody* rb = item(Item::Sphere, {0, 2.08f, 0});
        // Ball and floor get the same material, so neither brings in a different value.
        rb->getComponent<Collider>()->setMaterial(c.material);
        bool falling = true;
        float highest = 0.0f;
        for (int i = 0; i < 150; ++i) {
            world.step(kFrame);
            // Heights count only once the ball has first moved upwards; otherwise the 2 m it
            // starts from would pass for a bounce. A dead ball may never rise, and its highest
            // point then stays 0.
            if (falling && rb->velocity().y > 0.0f) falling = false;
            if (!falling) highest = std::max(highest, lowestPoint(rb));
        }
        EXPECT_GE(highest / 2.0f, c.minBounce) << c.name;
        EXPECT_LE(highest / 2.0f, c.maxBounce) << c.name;
        world.destroyImmediate(&rb->gameObject());
    }
    // Sliding: friction brings a box to rest within the distance v² / (2 μ g), give or take its tumble.
    floor->setMaterial(PhysicsMaterial{0.6f, 0.6f, 0.0f});
    Rigidbody* slider = item(Item::Box, {0, 0.05f, 0});
    // Without rotation the box cannot tumble, so sliding friction alone stops it and the formula
    // applies.
    slider->setFreezeRotation(true);
    slider->setVelocity({0, 0, 4});
    world.stepSeconds(3.0f, kFrame);
    // 4 m/s squared over 2 × 0.6 × 9.81 gives about 1.36 m.
    float expected = 16.0f / (2.0f * 0.6f * 9.81f);
    EXPECT_NEAR(slider->position().z, expected, 0.15f);
    EXPECT_TRUE(slider->isSleeping());
    // Without friction it keeps going.
    floor->setMaterial(PhysicsMaterial{0.0f, 0.0f, 0.0f});
    slider->getComponent<Collider>()->setMaterial(PhysicsMaterial{0.0f, 0.0f, 0.0f});
    // The slider was asleep, so the check below also needs setVelocity to wake it.
    slider->setVelocity({0, 0, 2});
    world.stepSeconds(1.0f, kFrame);
    EXPECT_NEAR(slider->velocity().z, 2.0f, 0.01f);
}

TEST_F(PhysicsBodyTest, APileOfItemsSettlesWithoutBlowingApart) {
    std::vector<Rigidbody*> items;
    for (int i = 0; i < 12; ++i) {
        Item kind = i % 3 == 0 ? Item::Capsule : (i % 3 == 1 ? Item::Box : Item::Sphere);
        // The small sideways offsets keep the items from standing in one straight column. They are
        // 0.22 apart in height, so the top one starts at 0.2 + 0.22 × 11 = 2.62 m.
        float x = 0.03f * static_cast<float>(i % 3), z = 0.02f * static_cast<float>(i % 2);
        items.push_back(item(kind, {x, 0.2f + 0.22f * static_cast<float>(i), z},
                             Quaternion::euler(10.0f * i, 7.0f * i, 0)));
    }
    float fastest = 0.0f;
    for (int f = 0; f < 60 * 8; ++f) {
        world.step(kFrame);
        for (Rigidbody* rb : items)
            fastest = std::max(fastest, rb->velocity().magnitude());
    }
    // A free fall from 2.62 m ends at about 7.2 m/s, so a speed of 10 would mean that the contacts
    // had added energy.
    EXPECT_LT(fastest, 10.0f) << "nothing may move faster than its fall from the top of the pile";
    int asleep = 0;
    for (Rigidbody* rb : items) {
        Vector3 p = rb->position();
        EXPECT_LT(std::sqrt(p.x * p.x + p.z * p.z), 3.0f) << "scattered";
        EXPECT_GT(lowestPoint(rb), -0.01f) << "sunk into the floor";
        asleep += rb->isSleeping();
    }
    EXPECT_EQ(asleep, static_cast<int>(items.size()));
}

TEST_F(PhysicsBodyTest, AKinematicBodyPushesWhatItMovesInto) {
    Rigidbody* resting = item(Item::Box, {0, 0.05f, 1});
    world.stepSeconds(1.0f, kFrame);
    // The item must start asleep, so that the test also covers the pusher waking it.
    ASSERT_TRUE(resting->isSleeping());
    BoxCollider* pusher = box(world.createGameObject("pusher"), {0, 0.2f, 0}, {1, 0.4f, 0.2f});
    auto* kin = pusher->gameObject().addComponent<Rigidbody>();
    kin->setIsKinematic(true);
    for (int i = 0; i < 50; ++i) {
        // The target is counted from where the last step left the pusher, so 50 moves of 0.02 take
        // it 1 m forward, to z = 1.
        kin->movePosition(pusher->transform().position() + Vector3{0, 0, 0.02f});
        world.step(world.time().fixedDeltaTime);
    }
    // The pusher's front ends at z = 1.1 and the item reaches 0.15 back from its centre, so an
    // item pushed ahead is at about 1.25.
    EXPECT_GT(resting->position().z, 1.2f) << "pushed along, ahead of the pusher";
    // Compares the item's back with the pusher's front and allows an overlap of one move, 0.02.
    EXPECT_GT(resting->position().z - 0.15f, pusher->transform().position().z + 0.1f - 0.02f)
        << "not run over";
}

TEST_F(PhysicsBodyTest, SleepersWakeWhenTheirWorldChanges) {
    // Its lowest point is at y = 1, exactly on top of the shelf added next.
    Rigidbody* rb = item(Item::Box, {0, 1.05f, 0});
    BoxCollider* shelf = box(nullptr, {0, 0.5f, 0}, {1, 1, 1});
    world.stepSeconds(1.5f, kFrame);
    ASSERT_TRUE(rb->isSleeping());
    // Nothing is done to the sleeping item itself; losing its support has to wake it.
    shelf->setEnabled(false);
    world.stepSeconds(1.0f, kFrame);
    EXPECT_NEAR(lowestPoint(rb), 0.0f, 0.01f) << "the shelf went, the item fell";

    world.stepSeconds(1.0f, kFrame);
    ASSERT_TRUE(rb->isSleeping());
    // Written through the transform and not the body, which has to notice the change and wake.
    rb->transform().setPosition({2, 1, 0});
    world.stepSeconds(1.0f, kFrame);
    EXPECT_NEAR(rb->position().x, 2.0f, 1e-3f) << "moved by code";
    EXPECT_NEAR(lowestPoint(rb), 0.0f, 0.01f) << "and fell from there";

    world.stepSeconds(1.0f, kFrame);
    ASSERT_TRUE(rb->isSleeping());
    rb->addForce({0, 3, 0}, ForceMode::VelocityChange);
    world.step(world.time().fixedDeltaTime);
    EXPECT_FALSE(rb->isSleeping());
    // 3 m/s less one step of gravity is about 2.8 m/s, which lifts the centre from 0.05 to about
    // 0.106.
    EXPECT_GT(rb->position().y, 0.06f);
}

TEST_F(PhysicsBodyTest, GravityDragAndLayersApply) {
    Rigidbody* floating = item(Item::Sphere, {0, 3, 0});
    floating->setUseGravity(false);
    Rigidbody* dragged = item(Item::Sphere, {2, 3, 0});
    dragged->setUseGravity(false);
    dragged->setDrag(2.0f);
    dragged->setVelocity({0, 0, 1});
    Rigidbody* ghost = item(Item::Sphere, {4, 1, 0});
    ghost->gameObject().setLayer(7);
    // The floor is on layer 0, as box() sets no layer, so this pair covers ghost and floor.
    world.system<PhysicsWorld>().ignoreLayerCollision(0, 7);
    world.stepSeconds(1.0f, kFrame);
    EXPECT_NEAR(floating->position().y, 3.0f, 1e-5f);
    // A step divides the velocity by 1 + 0.02 × 2 = 1.04, and a second holds 50 steps, which
    // leaves about 0.14 m/s.
    EXPECT_NEAR(dragged->velocity().z, std::pow(1.0f / (1.0f + 0.02f * 2.0f), 50.0f), 1e-3f);
    EXPECT_LT(ghost->position().y, 0.0f) << "falls through a floor its layer ignores";
}

TEST_F(PhysicsBodyTest, ForcesAndTorquesActAtTheNextStep) {
    Rigidbody* rb = item(Item::Sphere, {0, 3, 0});
    rb->setUseGravity(false);
    rb->addForce({0, 0, 5}); // newtons on a kilogram for one step
    rb->addTorque({0, 2, 0}, ForceMode::VelocityChange);
    // Force and torque are held until the step, so the velocity is still exactly zero here.
    EXPECT_EQ(rb->velocity(), Vector3::zero());
    world.step(world.time().fixedDeltaTime);
    EXPECT_NEAR(rb->velocity().z, 5.0f * 0.02f, 1e-4f);
    // The small divisor is the body's default angular drag of 0.05 acting over one step.
    EXPECT_NEAR(rb->angularVelocity().y, 2.0f * 1.0f / (1.0f + 0.02f * 0.05f), 1e-3f);
    world.step(world.time().fixedDeltaTime);
    EXPECT_NEAR(rb->velocity().z, 5.0f * 0.02f, 1e-4f) << "a force lasts one step";
}
