// Trigger notifications: which calls, in which order, on which components, for the situations the game
// meets (room volumes, door sides, the pin slot, thrown items, colliders switched at run time).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/CharacterController.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/World.hpp"
#include "tests/Need.hpp"

using namespace engine;

namespace {

// Shared by all listeners, so lines from different objects keep the order in which the calls came.
std::vector<std::string> journal;

// Writes "<object>.<call>(<other object>)"; a run of identical Stay lines is written once.
class Listener : public Component {
public:
    void onTriggerEnter(Collider& other) override { note("Enter", other); }
    void onTriggerStay(Collider& other) override { note("Stay", other); }
    void onTriggerExit(Collider& other) override { note("Exit", other); }
    // Optional hook that runs for each call, even for a Stay whose line is left out. Tests use it
    // to count calls or to remove objects during dispatch.
    std::function<void(const char*, Collider&)> also;

private:
    void note(const char* call, Collider& other) {
        std::string line = gameObject().name() + "." + call + "(" + other.gameObject().name() + ")";
        bool repeat = false;
        // Looks back through the Stay lines at the end of the journal, up to the last Enter or
        // Exit. Comparing with the last line alone would not do, because two touching objects
        // write room.Stay(player) and player.Stay(room) in turn. Repeated Enter and Exit lines are
        // kept, so a doubled call shows.
        for (auto it = journal.rbegin(); it != journal.rend() && it->find(".Stay(") != std::string::npos;
             ++it)
            repeat |= *it == line;
        if (!repeat) journal.push_back(line);
        // Comes last because the hook may destroy other, whose name the line above needs.
        if (also) also(call, other);
    }
};

// Emptying the journal also ends the run of Stay lines, so a contact that goes on is written once
// more after each take().
std::vector<std::string> take() {
    auto out = journal;
    journal.clear();
    return out;
}

constexpr float kStep = 0.02f; // one fixed step per frame

class PhysicsTriggerTest : public ::testing::Test {
protected:
    // The journal outlives a test, so lines left by an earlier one must go first.
    PhysicsTriggerTest() { journal.clear(); }

    GameObject* volume(const std::string& name, Vector3 center, Vector3 size) {
        GameObject* go = world.createGameObject(name);
        go->transform().setPosition(center);
        auto* c = go->addComponent<BoxCollider>();
        c->setSize(size);
        c->setIsTrigger(true);
        go->addComponent<Listener>();
        return go;
    }
    GameObject* player(Vector3 at) {
        GameObject* go = world.createGameObject("player");
        go->transform().setPosition(at);
        go->addComponent<CharacterController>();
        go->addComponent<Listener>();
        return go;
    }
    GameObject* item(Vector3 at, bool kinematic) {
        GameObject* go = world.createGameObject("item");
        go->transform().setPosition(at);
        go->addComponent<SphereCollider>()->setRadius(0.1f);
        auto* rb = go->addComponent<Rigidbody>();
        rb->setIsKinematic(kinematic);
        rb->setUseGravity(false);
        go->addComponent<Listener>();
        return go;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            world.step(kStep);
    }
    void walk(GameObject* p, Vector3 delta, int n) {
        for (int i = 0; i < n; ++i) {
            p->getComponent<CharacterController>()->move(delta);
            world.step(kStep);
        }
    }

    World world;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(PhysicsTriggerTest, WalkingInStandingAndWalkingOut) {
    // The room spans z 3 to 7. The first walk covers 30 * 0.1 = 3 and brings the player's centre
    // to the near face; the second ends at z 9, past the far one.
    volume("room", {0, 1, 5}, {4, 2, 4});
    GameObject* p = player({0, 1.1f, 0});
    steps(2);
    EXPECT_EQ(take(), Lines{});
    walk(p, {0, 0, 0.1f}, 30); // into the room
    EXPECT_EQ(take(),
              (Lines{"room.Enter(player)", "player.Enter(room)", "room.Stay(player)", "player.Stay(room)"}));
    steps(10);
    EXPECT_EQ(take(), (Lines{"room.Stay(player)", "player.Stay(room)"}));
    walk(p, {0, 0, 0.1f}, 60); // out past the far wall
    EXPECT_EQ(take(),
              (Lines{"room.Stay(player)", "player.Stay(room)", "room.Exit(player)", "player.Exit(room)"}));
    steps(5);
    EXPECT_EQ(take(), Lines{});
}

TEST_F(PhysicsTriggerTest, CrossingTwoOverlappingVolumes) {
    volume("hall", {0, 1, 3}, {4, 2, 3}); // z 1.5 .. 4.5
    volume("door", {0, 1, 5}, {4, 2, 2}); // z 4 .. 6
    GameObject* p = player({0, 1.1f, 0});
    steps(1);
    Lines seen;
    // The volumes share z 4 to 4.5, so the door must be entered before the hall is left. Dropping
    // the Stay lines and the volumes' own lines leaves the player's order of enters and exits.
    for (int i = 0; i < 90; ++i) {
        walk(p, {0, 0, 0.1f}, 1);
        for (auto& line : take())
            if (line.rfind("player.", 0) == 0 && line.find(".Stay(") == std::string::npos)
                seen.push_back(line);
    }
    EXPECT_EQ(seen,
              (Lines{"player.Enter(hall)", "player.Enter(door)", "player.Exit(hall)", "player.Exit(door)"}));
}

TEST_F(PhysicsTriggerTest, ABodyThrownThroughAVolume) {
    volume("slot", {0, 1, 3}, {1, 1, 0.5f});
    GameObject* it = item({0, 1, 0}, false);
    // At 5 units a second a step covers 0.1. The slot is 0.5 deep and the ball 0.2 across, so the
    // contact lasts several steps and gives Stay lines too.
    it->getComponent<Rigidbody>()->setVelocity({0, 0, 5});
    steps(60);
    EXPECT_EQ(take(), (Lines{"slot.Enter(item)", "item.Enter(slot)", "slot.Stay(item)", "item.Stay(slot)",
                             "slot.Exit(item)", "item.Exit(slot)"}));
}

TEST_F(PhysicsTriggerTest, ACarriedItemsTriggerFindsThePinSlot) {
    // Carried: kinematic, with a trigger collider; the slot is a static trigger.
    volume("pinSlot", {0, 1, 2}, {0.3f, 0.3f, 0.3f});
    GameObject* pin = item({0, 1, 0}, true);
    pin->getComponent<Collider>()->setIsTrigger(true);
    steps(1);
    // The slot's near face is at z 1.85. At i = 9 the pin is at 1.8 and its radius of 0.1 takes it
    // to 1.9, which gives Enter; i = 10 gives Stay. The pin stops inside, so there is no Exit.
    for (int i = 0; i <= 10; ++i) {
        pin->transform().setPosition({0, 1, 0.2f * static_cast<float>(i)});
        world.step(kStep);
    }
    EXPECT_EQ(take(), (Lines{"pinSlot.Enter(item)", "item.Enter(pinSlot)", "pinSlot.Stay(item)",
                             "item.Stay(pinSlot)"}));
}

TEST_F(PhysicsTriggerTest, TwoStaticCollidersNeverReport) {
    volume("a", {0, 0, 0}, {1, 1, 1});
    // Overlaps the first volume from x 0 to 0.5, but no object here has a Rigidbody or
    // CharacterController, so the pair is not reported.
    volume("b", {0.5f, 0, 0}, {1, 1, 1});
    GameObject* solid = world.createGameObject("wall");
    solid->addComponent<BoxCollider>();
    solid->addComponent<Listener>();
    steps(5);
    EXPECT_EQ(take(), Lines{});
}

TEST_F(PhysicsTriggerTest, ASwitchedOffColliderEndsItsOverlapsSilentlyAndReentersWhenBack) {
    GameObject* room = volume("room", {0, 1, 0}, {4, 2, 4});
    GameObject* p = player({0, 1.1f, 0});
    steps(3);
    take();
    p->getComponent<CharacterController>()->setEnabled(false);
    steps(3);
    EXPECT_EQ(take(), Lines{}) << "no exit for a collider that left the simulation";
    p->getComponent<CharacterController>()->setEnabled(true);
    steps(2);
    EXPECT_EQ(take(),
              (Lines{"room.Enter(player)", "player.Enter(room)", "room.Stay(player)", "player.Stay(room)"}));
    room->setActive(false);
    steps(2);
    room->setActive(true);
    // The first step of an overlap gives Enter and the next one Stay, so a single step shows Enter
    // alone. An Exit sent while the room was inactive would show up here as well.
    steps(1);
    EXPECT_EQ(take(), (Lines{"room.Enter(player)", "player.Enter(room)"})) << "the same for a whole object";
}

TEST_F(PhysicsTriggerTest, TurningATriggerSolidWhileOverlappingEndsTheOverlapWithAnExit) {
    GameObject* zone = volume("zone", {0, 1, 0}, {1, 1, 1});
    GameObject* it = item({0, 1, 0}, true);
    steps(2);
    take();
    // With both colliders solid the pair has no trigger left, so the overlap ends although nothing
    // moved. Both are still in the simulation, and both hear the Exit.
    zone->getComponent<Collider>()->setIsTrigger(false);
    steps(2);
    EXPECT_EQ(take(), (Lines{"zone.Exit(item)", "item.Exit(zone)"}));
    it->getComponent<Collider>()->setIsTrigger(true);
    steps(1);
    EXPECT_EQ(take(), (Lines{"zone.Enter(item)", "item.Enter(zone)"}))
        << "a trigger on the body's side counts as well";
}

TEST_F(PhysicsTriggerTest, DestroyingEitherSideInsideEndsTheOverlapWithoutACrash) {
    GameObject* room = volume("room", {0, 1, 0}, {4, 2, 4});
    GameObject* it = item({0, 1, 0}, true);
    steps(2);
    take();
    // destroy() waits for the end of the frame, so the first of the three steps still reports
    // Stay; after that the overlap is dropped without an Exit.
    world.destroy(it);
    steps(3);
    EXPECT_EQ(take(), (Lines{"room.Stay(item)", "item.Stay(room)"}))
        << "the step before the end of the frame still saw it";
    GameObject* other = item({0, 1, 0}, true);
    steps(2);
    take();
    world.destroy(room);
    steps(3);
    EXPECT_EQ(take(), (Lines{"room.Stay(item)", "item.Stay(room)"}));
    (void)other;
}

TEST_F(PhysicsTriggerTest, CallbacksMayDestroyWhatTheyAreToldAboutAtOnce) {
    GameObject* room = volume("room", {0, 1, 0}, {4, 2, 4});
    auto* after = room->addComponent<Listener>(); // would be told next about a collider already gone
    int afterCalls = 0;
    // The hooks hold references to locals of this test, so steps may run only while its body is
    // active.
    after->also = [&](const char*, Collider&) { ++afterCalls; };
    item({0, 1, 0}, true);
    item({1, 1, 0}, true)->setName("other");
    // getComponent() returns the listener that volume() added, which is called before the second
    // one. Its hook removes each visitor in the middle of the dispatch, and two of them enter in
    // the same step.
    need(room->getComponent<Listener>()).also = [&](const char* call, Collider& other) {
        if (std::string(call) == "Enter") world.destroyImmediate(&other.gameObject());
    };
    steps(3);
    EXPECT_EQ(world.find("item"), nullptr);
    EXPECT_EQ(world.find("other"), nullptr);
    EXPECT_EQ(afterCalls, 0) << "nobody hears about a collider destroyed earlier in the same dispatch";
    // A listener switching its own object off stops the rest of that object's calls.
    GameObject* visitor = item({0, 1, 0}, true);
    visitor->setName("visitor");
    auto* second = visitor->addComponent<Listener>();
    int secondCalls = 0;
    second->also = [&](const char*, Collider&) { ++secondCalls; };
    // Cleared because the room is told first, and its hook would destroy the visitor before the
    // visitor's own listeners were called.
    need(room->getComponent<Listener>()).also = nullptr;
    need(visitor->getComponent<Listener>()).also = [&](const char*, Collider&) { visitor->setActive(false); };
    steps(2);
    EXPECT_FALSE(visitor->activeInHierarchy());
    EXPECT_EQ(secondCalls, 0);
    EXPECT_NE(world.find("room"), nullptr);
}

TEST_F(PhysicsTriggerTest, EveryComponentOfBothObjectsHearsIncludingDisabledOnesAndTheBodysObject) {
    GameObject* room = volume("room", {0, 1, 0}, {4, 2, 4});
    auto* second = room->addComponent<Listener>();
    second->setEnabled(false);
    GameObject* carrier = world.createGameObject("carrier");
    // The carrier has a body but no collider of its own; what it hears comes from the collider on
    // its child.
    carrier->addComponent<Rigidbody>()->setIsKinematic(true);
    carrier->addComponent<Listener>();
    GameObject* part = world.createGameObject("part", &carrier->transform());
    part->transform().setLocalPosition({0, 1, 0});
    part->addComponent<SphereCollider>()->setRadius(0.2f);
    part->addComponent<Listener>();
    steps(1);
    Lines lines = take();
    auto count = [&](const std::string& s) { return std::count(lines.begin(), lines.end(), s); };
    EXPECT_EQ(count("room.Enter(part)"), 2) << "both of the room's listeners, the disabled one too";
    EXPECT_EQ(count("part.Enter(room)"), 1);
    EXPECT_EQ(count("carrier.Enter(room)"), 1) << "the body's own object hears about its child collider";
}

TEST_F(PhysicsTriggerTest, TheLayerMatrixSilencesPairs) {
    volume("room", {0, 1, 0}, {4, 2, 4})->setLayer(4);
    GameObject* p = player({0, 1.1f, 0});
    p->setLayer(5);
    // The player stands inside the room from the start, so the layer matrix alone keeps the
    // journal empty.
    world.system<PhysicsWorld>().ignoreLayerCollision(4, 5);
    steps(3);
    EXPECT_EQ(take(), Lines{});
    // Passing false lets the pair meet again, and the overlap starts with an Enter in the next
    // step although nobody moved.
    world.system<PhysicsWorld>().ignoreLayerCollision(4, 5, false);
    steps(1);
    EXPECT_EQ(take(), (Lines{"room.Enter(player)", "player.Enter(room)"}));
}
