// The character controller under the game's own frame step: every frame a walk move, then a fall move by
// a speed that gravity keeps growing and nothing ever resets.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/CharacterController.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/World.hpp"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// This and kRadius repeat the controller's default skin and radius, which the fixture never sets.
// A player stopped by a wall stands kRadius + kSkin = 0.58 from its face.
constexpr float kSkin = 0.08f;
constexpr float kRadius = 0.5f;
// Where the player's transform rests on a floor at y = 0: half its height plus the skin.
constexpr float kRestHeight = 1.0f + kSkin;

// Moves like the game's player: walk, then fall.
class Walker : public Component {
public:
    // A direction of length 1 gives the full speed of 2 m/s.
    Vector3 walk;
    float speed = 2.0f;
    float fallSpeed = 0.0f;
    // The two moves of a frame are kept apart, because the fall move would otherwise overwrite
    // what the walk move touched.
    CollisionFlags walkFlags = CollisionFlags::None;
    CollisionFlags fallFlags = CollisionFlags::None;

    void update() override {
        auto* cc = getComponent<CharacterController>();
        float dt = Time::deltaTime();
        walkFlags = cc->move(walk * speed * dt);
        // Grows by 10 m/s every second. After an hour that is about -36000 m/s, or 600 m down in a
        // single frame, which the floor still has to stop.
        fallSpeed += -10.0f * dt;
        fallFlags = cc->move(Vector3{0, fallSpeed * dt, 0});
    }
};

class PhysicsCharacterTest : public ::testing::Test {
protected:
    // The player starts 0.2 above its resting height and settle() lets it land, so every test
    // begins on the floor with a fall speed already near -10 m/s.
    PhysicsCharacterTest() {
        box({0, -0.5f, 0}, {60, 1, 60}); // the floor, its top at y = 0
        GameObject* p = world.createGameObject("player");
        p->transform().setPosition({0, kRestHeight + 0.2f, 0});
        controller = p->addComponent<CharacterController>();
        walker = p->addComponent<Walker>();
        settle();
    }

    // Without a Rigidbody the box is fixed; tests that want a door or a loose item add one.
    BoxCollider* box(Vector3 center, Vector3 size, Quaternion rotation = Quaternion::identity()) {
        GameObject* go = world.createGameObject("box");
        go->transform().setPositionAndRotation(center, rotation);
        auto* c = go->addComponent<BoxCollider>();
        c->setSize(size);
        return c;
    }
    Vector3 position() const { return controller->transform().position(); }
    // Stops the walk but goes on stepping, so the fall moves have a second to bring the player
    // down to whatever is below.
    void settle() {
        walker->walk = Vector3::zero();
        world.stepSeconds(1.0f, kFrame);
    }
    // Normalising makes a diagonal walk as fast as a straight one, 2 m for each second. The walk
    // is cleared without another step, so the flags of the last walking frame can still be read
    // afterwards.
    void walkFor(Vector3 direction, float seconds) {
        walker->walk = direction.normalized();
        world.stepSeconds(seconds, kFrame);
        walker->walk = Vector3::zero();
    }

    World world;
    CharacterController* controller;
    Walker* walker;
};

} // namespace

TEST_F(PhysicsCharacterTest, StandsOnTheFloorThroughAnHourOfGravityWithoutSinkingOrJitter) {
    EXPECT_NEAR(position().y, kRestHeight, 1e-3f);
    float rest = position().y;
    float lowest = rest, highest = rest;
    int airborne = 0;
    // One hour at 60 frames a second, 216000 frames.
    const int frames = 60 * 60 * 60;
    for (int i = 0; i < frames; ++i) {
        world.step(kFrame);
        float y = position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        airborne += !controller->isGrounded();
    }
    // The exact sum would be below -36000; the margin leaves room for rounding over so many small
    // additions.
    EXPECT_LT(walker->fallSpeed, -35000.0f) << "the fall speed was never reset";
    EXPECT_GT(lowest, rest - 1e-4f);
    EXPECT_LT(highest, rest + 1e-4f);
    EXPECT_EQ(airborne, 0);
    EXPECT_NEAR(position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(position().z, 0.0f, 1e-5f);
    // And it still walks.
    walkFor({0, 0, 1}, 1.0f);
    EXPECT_NEAR(position().z, 2.0f, 0.05f);
    EXPECT_NEAR(position().y, rest, 1e-4f);
}

TEST_F(PhysicsCharacterTest, SlidesAlongAWallMetAtAnAngle) {
    box({0, 1.5f, 5}, {40, 3, 0.2f}); // its face at z = 4.9
    walkFor({1, 0, 1}, 4.0f);
    // The wall stops it at 4.9 - 0.5 - 0.08 = 4.32. Without the wall the walk would reach z =
    // 5.66, so it does meet it.
    EXPECT_NEAR(position().z, 4.9f - kRadius - kSkin, 1e-3f);
    // Against the wall only the part of the stride along it remains.
    EXPECT_NEAR(position().x, 4.0f * 2.0f * std::sqrt(0.5f), 0.05f);
    EXPECT_NEAR(position().y, kRestHeight, 1e-3f);
    EXPECT_TRUE(any(walker->walkFlags & CollisionFlags::Sides));
}

TEST_F(PhysicsCharacterTest, StopsFlushAgainstAWallAndStaysThere) {
    box({0, 1.5f, 5}, {40, 3, 0.2f});
    walkFor({0, 0, 1}, 3.0f);
    float flush = 4.9f - kRadius - kSkin;
    EXPECT_NEAR(position().z, flush, 1e-3f);
    // Set directly and not through walkFor(), so that the loop can look at the position after
    // every frame while the player keeps pushing.
    walker->walk = {0, 0, 1};
    float lowest = position().z, highest = position().z;
    for (int i = 0; i < 120; ++i) {
        world.step(kFrame);
        lowest = std::min(lowest, position().z);
        highest = std::max(highest, position().z);
    }
    EXPECT_LT(highest - lowest, 1e-4f) << "pressing on keeps it still";
    EXPECT_NEAR(position().x, 0.0f, 1e-4f);
}

TEST_F(PhysicsCharacterTest, ClimbsStepsUpToTheStepOffsetAndNoHigher) {
    struct Case {
        float height;
        bool climbs;
    };
    const Case cases[] = {{0.05f, true},  {0.15f, true}, {0.25f, true}, {0.29f, true},
                          {0.32f, false}, {0.4f, false}, {0.8f, false}};
    // The table is built around this limit, with 0.29 just below and 0.32 just above, so a changed
    // default should fail here first.
    ASSERT_FLOAT_EQ(controller->stepOffset(), 0.3f);
    for (const Case& c : cases) {
        controller->transform().setPosition({0, kRestHeight, 0});
        // Centred at half its height, the step stands on the floor and its top is at c.height.
        BoxCollider* step = box({0, c.height * 0.5f, 4}, {4, c.height, 4}); // its near face at z = 2
        settle();
        walkFor({0, 0, 1}, 3.0f);
        settle();
        if (c.climbs) {
            EXPECT_NEAR(position().y, kRestHeight + c.height, 2e-3f) << "step " << c.height;
            EXPECT_GT(position().z, 3.0f) << "step " << c.height;
        } else {
            EXPECT_NEAR(position().y, kRestHeight, 2e-3f) << "step " << c.height;
            EXPECT_LT(position().z, 2.0f) << "step " << c.height;
        }
        // Removed at once, so the next case starts on clear floor.
        world.destroyImmediate(&step->gameObject());
    }
}

TEST_F(PhysicsCharacterTest, WalksUpSlopesWithinTheLimitAndNotSteeperOnes) {
    ASSERT_FLOAT_EQ(controller->slopeLimit(), 45.0f);
    // 40 and 50 lie on either side of the 45 degree limit checked above.
    const float angles[] = {15, 30, 40, 50, 60, 75};
    for (float degrees : angles) {
        controller->transform().setPosition({0, kRestHeight, 0});
        // A long board whose top face rises along +z from the floor at z = 2.
        float a = degrees * Mathf::Deg2Rad;
        // The board's surface normal and its uphill direction. At 30 degrees they are (0, 0.866,
        // -0.5) and (0, 0.5, 0.866).
        Vector3 up{0, std::cos(a), -std::sin(a)}, along{0, std::sin(a), std::cos(a)};
        Quaternion tilt = Quaternion::lookRotation(along, up);
        // Starts from the edge at z = 2 on the floor, goes half the thickness down along the
        // normal and half the length uphill, which puts the top face right on that edge.
        BoxCollider* ramp = box(Vector3{0, 0, 2} - up * 0.5f + along * 5.0f, {4, 1, 10}, tilt);
        settle();
        walkFor({0, 0, 1}, 3.0f);
        // A second without walking, so a height gained on a walkable slope must also hold against
        // the fall moves.
        settle();
        if (degrees <= 45.0f) {
            EXPECT_GT(position().y, kRestHeight + 0.5f) << degrees << " degrees";
            EXPECT_GT(position().z, 2.5f) << degrees << " degrees";
        } else {
            EXPECT_LT(position().y, kRestHeight + 0.01f) << degrees << " degrees";
            EXPECT_LT(position().z, 2.0f) << degrees << " degrees";
        }
        world.destroyImmediate(&ramp->gameObject());
    }
}

TEST_F(PhysicsCharacterTest, ReportsWhatEachMoveTouched) {
    EXPECT_TRUE(any(walker->fallFlags & CollisionFlags::Below));
    EXPECT_TRUE(controller->isGrounded());
    box({0, 3.2f, 0}, {4, 0.2f, 4}); // a ceiling, its underside at y = 3.1
    // Called directly with no step in between, so the walker's own moves do not interfere with the
    // flags.
    CollisionFlags up = controller->move({0, 3, 0});
    EXPECT_TRUE(any(up & CollisionFlags::Above));
    EXPECT_FALSE(controller->isGrounded());
    // The capsule reaches 1.0 above its centre and keeps the skin free, so it stops at 3.1 - 1.08
    // = 2.02.
    EXPECT_NEAR(position().y + 1.0f + kSkin, 3.1f, 1e-3f);
    box({0, 1, 3}, {4, 6, 0.2f});
    CollisionFlags side = controller->move({0, 0, 5});
    // Compared exactly: the capsule is still right under the ceiling, but a level move must report
    // the wall alone.
    EXPECT_EQ(side, CollisionFlags::Sides);
    EXPECT_EQ(controller->move({0, 0, 0.0001f}), CollisionFlags::None) << "below the minimum move distance";
}

TEST_F(PhysicsCharacterTest, WalksThroughTriggersAndDynamicBodiesButNotKinematicOnes) {
    BoxCollider* volume = box({0, 1, 2}, {4, 2, 1});
    volume->setIsTrigger(true);
    BoxCollider* item = box({0, 0.1f, 4}, {0.4f, 0.2f, 0.4f});
    auto* itemBody = item->gameObject().addComponent<Rigidbody>();
    BoxCollider* door = box({0, 1, 8}, {4, 2, 0.2f});
    door->gameObject().addComponent<Rigidbody>()->setIsKinematic(true);
    world.stepSeconds(1.0f, kFrame); // the item settles on the floor
    // Taken after the item has landed, so any later change would come from the player walking
    // through.
    Vector3 itemRest = item->transform().position();
    // Five seconds would cover 10 m, so it is the door that ends the walk.
    walkFor({0, 0, 1}, 5.0f);
    EXPECT_NEAR(position().z, 7.9f - kRadius - kSkin, 1e-3f)
        << "through the volume and the item, up to the door";
    EXPECT_NEAR(Vector3::distance(item->transform().position(), itemRest), 0.0f, 1e-3f)
        << "the item was not pushed";
    EXPECT_NEAR(position().y, kRestHeight, 1e-3f);
    (void)itemBody;
}

TEST_F(PhysicsCharacterTest, IsNotPushedByTheSimulationButStepsOutOfOverlapsWhenItMoves) {
    // Stops the calls to move() from update(), so a change of position could come only from the
    // simulation.
    walker->setEnabled(false);
    BoxCollider* door = box({1.5f, 1, 0}, {0.2f, 2, 4});
    auto* rb = door->gameObject().addComponent<Rigidbody>();
    rb->setIsKinematic(true);
    Vector3 before = position();
    for (int i = 0; i < 20; ++i) {
        // Twenty moves of 0.05 bring the door from x = 1.5 to 0.5. Its near face is then at 0.4,
        // inside the capsule's radius of 0.5.
        rb->movePosition(door->transform().position() - Vector3{0.05f, 0, 0});
        world.step(world.time().fixedDeltaTime); // one fixed step each
    }
    ASSERT_NEAR(door->transform().position().x, 0.5f, 1e-4f) << "the door now cuts into the capsule";
    EXPECT_EQ(position(), before) << "nothing in the step moves a controller";
    // The move points down and not sideways, so the change in x comes from leaving the overlap:
    // 0.4 - 0.5 - 0.08 = -0.18.
    controller->move({0, -0.01f, 0});
    float doorFace = door->transform().position().x - 0.1f;
    EXPECT_NEAR(position().x, doorFace - kRadius - kSkin, 1e-3f) << "its own move leaves the overlap";
}

TEST_F(PhysicsCharacterTest, WalksOffALedgeAndLandsBelow) {
    BoxCollider* platform = box({0, 0.5f, 0}, {4, 1, 4});
    controller->transform().setPosition({0, kRestHeight + 1.0f, 0});
    settle();
    EXPECT_NEAR(position().y, kRestHeight + 1.0f, 1e-3f);
    // Two seconds cover 4 m, well past the platform's edge at x = 2.
    walkFor({1, 0, 0}, 2.0f);
    settle();
    EXPECT_NEAR(position().y, kRestHeight, 1e-3f);
    // The edge plus the capsule's radius, so no part of the player is left above the platform.
    EXPECT_GT(position().x, 2.5f);
    (void)platform;
}

TEST_F(PhysicsCharacterTest, CrossesTheSeamsOfAFloorLaidInTilesWithoutCatching) {
    // Flush tiles a little above the main floor; without a step offset nothing may lift it over a seam.
    for (int i = 0; i < 12; ++i)
        box({0, 0.05f, 1.0f + 1.0f * static_cast<float>(i)}, {4, 0.1f, 1});
    // The tiles run from z = 0.5 to 12.5 with their tops at 0.1. The 8 m walk from z = 1 to 9
    // crosses eight seams, and catching on one would leave it short.
    controller->transform().setPosition({0, kRestHeight + 0.1f, 1.0f});
    controller->setStepOffset(0.0f);
    settle();
    walkFor({0, 0, 1}, 4.0f);
    EXPECT_NEAR(position().z, 9.0f, 0.05f);
    EXPECT_NEAR(position().y, kRestHeight + 0.1f, 1e-3f);
}

TEST_F(PhysicsCharacterTest, ADisabledControllerDoesNotMove) {
    Vector3 before = position();
    controller->setEnabled(false);
    // The way ahead is clear, so the missing metre comes from the controller being disabled.
    EXPECT_EQ(controller->move({1, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(position(), before);
}
