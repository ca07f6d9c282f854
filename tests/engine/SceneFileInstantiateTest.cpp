/*
 * Builds small object trees in code, copies them with World::instantiate and compares copy with
 * original: where references point, what the event list does, which hooks run and when, where the
 * copy stands and which scene it joins. Every test gets its own World from the fixture, but
 * Probe::journal is static and shared, so tests that compare it empty it again just before the
 * call they measure.
 */
#include <gtest/gtest.h>

#include "engine/scene/World.hpp"
#include "tests/fuzz/SceneTestTypes.hpp"
#include "tests/Need.hpp"

using namespace engine;
using namespace scenetest;

namespace {

class SceneFileInstantiate : public ::testing::Test {
protected:
    // The journal outlives each World, so entries left by an earlier test would break the exact
    // list comparisons below.
    void SetUp() override {
        registerSceneTestTypes();
        Probe::journal.clear();
    }
    World world;
};

GameObject* child(GameObject* parent, std::size_t index) { return parent->childObject(index); }

} // namespace

// The tree being copied is enemy, eye and their components; player and outsideDoor lie outside it.
// Each field of AllFields holds a reference in another form (object, component, transform, list,
// nested record, property, event target), so a form the copy fails to redirect shows up as one
// failed line.
TEST_F(SceneFileInstantiate, ReferencesInsideTheCopyMoveToTheCopiesAndOthersStay) {
    GameObject* player = world.createGameObject("Player");
    Door* outsideDoor = player->addComponent<Door>();
    GameObject* enemy = world.createGameObject("Enemy");
    GameObject* eye = world.createGameObject("Eye", &enemy->transform());
    Door* ownDoor = enemy->addComponent<Door>();
    // A component that refers to itself is the smallest reference inside the tree: the copy's twin
    // must be the copied door, not ownDoor.
    ownDoor->twin = ownDoor;
    Probe* probe = enemy->addComponent<Probe>();
    probe->peer = eye;
    probe->partner = eye->addComponent<Probe>();
    auto* all = enemy->addComponent<AllFields>();
    all->object = player;
    all->door = outsideDoor;
    all->place = &eye->transform();
    // One inside and one outside target in the same list, so each element has to be decided on its
    // own and the order kept.
    all->doors = {ownDoor, outsideDoor};
    all->waypoint.marker = eye;
    all->setSpare(ownDoor);
    // Three stored calls, each with an effect that can be seen on its target: two aim inside the
    // tree and one outside, so a single invoke on the copy tells which objects were really
    // reached.
    all->onUse.addPersistentCall({eye, "GameObject", "SetActive", false});
    all->onUse.addPersistentCall({outsideDoor, "Door", "Open", {}});
    all->onUse.addPersistentCall({ownDoor, "Door", "SetLocked", true});
    all->onUse.addListener([] {});

    GameObject* copy = world.instantiate(*enemy);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->childCount(), 1u);
    GameObject* copiedEye = child(copy, 0);
    Door* copiedDoor = &need(copy->getComponent<Door>());
    auto* copiedAll = copy->getComponent<AllFields>();
    Probe* copiedProbe = copy->getComponent<Probe>();

    EXPECT_EQ(copiedDoor->twin.get(), copiedDoor);
    EXPECT_EQ(copiedProbe->peer.get(), copiedEye);
    EXPECT_EQ(copiedProbe->partner.get(), copiedEye->getComponent<Probe>());
    EXPECT_EQ(copiedAll->place.get(), &copiedEye->transform());
    EXPECT_EQ(copiedAll->waypoint.marker.get(), copiedEye);
    EXPECT_EQ(copiedAll->spare().get(), copiedDoor);
    EXPECT_EQ(copiedAll->object.get(), player) << "a reference outside the copied tree is kept";
    EXPECT_EQ(copiedAll->door.get(), outsideDoor);
    ASSERT_EQ(copiedAll->doors.size(), 2u);
    EXPECT_EQ(copiedAll->doors[0].get(), copiedDoor);
    EXPECT_EQ(copiedAll->doors[1].get(), outsideDoor);

    // The count is zero although three stored calls came along, so listenerCount covers run-time
    // listeners only.
    EXPECT_EQ(copiedAll->onUse.listenerCount(), 0u) << "run-time listeners are not part of the copy";
    // Only the copy's event is invoked, so the single opening counted on outsideDoor comes from
    // the copied call.
    copiedAll->onUse.invoke();
    EXPECT_FALSE(copiedEye->activeSelf());
    EXPECT_TRUE(eye->activeSelf()) << "the original's child is not the copy's";
    EXPECT_EQ(outsideDoor->opened, 1);
    EXPECT_TRUE(copiedDoor->locked);
    EXPECT_FALSE(ownDoor->locked);

    // The original is untouched.
    EXPECT_EQ(probe->peer.get(), eye);
    EXPECT_EQ(all->doors[0].get(), ownDoor);
}

TEST_F(SceneFileInstantiate, TheCopyIsNamedWokenWhenCompleteAndStartsNextFrame) {
    GameObject* enemy = world.createGameObject("Enemy");
    GameObject* eye = world.createGameObject("Eye", &enemy->transform());
    enemy->addComponent<Probe>()->peer = eye;
    eye->addComponent<Probe>();
    // This frame uses up the original's own start hooks; without it they would appear next to the
    // copy's in the step measured below.
    world.step(1.0f / 60);
    Probe::journal.clear();

    GameObject* copy = world.instantiate(*enemy);
    EXPECT_EQ(copy->name(), "Enemy(Clone)");
    EXPECT_EQ(child(copy, 0)->name(), "Eye") << "only the root is renamed";
    // The root gets awake and onEnable as a pair before its child gets either, and no start is
    // logged until the world steps.
    EXPECT_EQ(Probe::journal, (std::vector<std::string>{"Enemy(Clone).awake", "Enemy(Clone).onEnable", "Eye.awake", "Eye.onEnable"}));
    EXPECT_EQ(copy->getComponent<Probe>()->peerAtAwake, "Eye");
    EXPECT_EQ(copy->getComponent<Probe>()->peer.get(), child(copy, 0)) << "set to the copy before awake";
    Probe::journal.clear();
    world.step(1.0f / 60);
    EXPECT_EQ(Probe::journal, (std::vector<std::string>{"Enemy(Clone).start", "Eye.start"}));
    // The suffix is added to whatever the name is, even when it already ends in one.
    EXPECT_EQ(world.instantiate(*copy)->name(), "Enemy(Clone)(Clone)");
}

TEST_F(SceneFileInstantiate, AnInactiveOriginalGivesAnInactiveCopyThatWakesWhenActivated) {
    GameObject* enemy = world.createGameObject("Enemy");
    enemy->addComponent<Probe>();
    enemy->setActive(false);
    // Drops what the original logged while it was built and switched off, so anything found later
    // belongs to the copy.
    Probe::journal.clear();
    GameObject* copy = world.instantiate(*enemy);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_TRUE(Probe::journal.empty());
    copy->setActive(true);
    EXPECT_EQ(Probe::journal, (std::vector<std::string>{"Enemy(Clone).awake", "Enemy(Clone).onEnable"}));
}

TEST_F(SceneFileInstantiate, PlacementFollowsParentAndPose) {
    GameObject* holder = world.createGameObject("Holder");
    holder->transform().setPosition({10, 0, 0});
    GameObject* original = world.createGameObject("Thing", &holder->transform());
    original->transform().setLocalPosition({1, 0, 0});
    GameObject* other = world.createGameObject("Other");
    other->transform().setPosition({0, 5, 0});

    struct Case {
        const char* what;
        Transform* parent;
        bool posed;
        Vector3 worldPosition;
        Vector3 localPosition;
    };
    // Thing stands at 10 + 1 = 11 on x. Under Other, its local (1, 0, 0) gives (0, 5, 0) + (1, 0,
    // 0) = (1, 5, 0). A world pose of (3, 3, 3) under Other needs the local position (3, 3 - 5, 3)
    // = (3, -2, 3).
    const Case cases[] = {
        {"no parent: where the original stands", nullptr, false, {11, 0, 0}, {11, 0, 0}},
        {"a parent: the original's local pose under it", &other->transform(), false, {1, 5, 0}, {1, 0, 0}},
        {"a pose: there in the world", nullptr, true, {3, 3, 3}, {3, 3, 3}},
        {"a pose and a parent: there in the world, under it", &other->transform(), true, {3, 3, 3}, {3, -2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The form with a pose reads it in world space whatever the parent. In both forms a null
        // parent makes the copy a root; it does not fall back to the original's parent, Holder.
        GameObject* copy = c.posed ? world.instantiate(*original, Vector3(3, 3, 3), Quaternion::identity(), c.parent)
                                   : world.instantiate(*original, c.parent);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->parentObject(), c.parent ? &c.parent->gameObject() : nullptr);
        EXPECT_LT(Vector3::distance(copy->transform().position(), c.worldPosition), 1e-4f);
        EXPECT_LT(Vector3::distance(copy->transform().localPosition(), c.localPosition), 1e-4f);
    }
}

TEST_F(SceneFileInstantiate, ACopyBelongsToTheActiveSceneAndTheComponentFormReturnsTheCopysComponent) {
    GameObject* kept = world.createGameObject("Kept");
    Door* door = kept->addComponent<Door>();
    door->speed = 7;
    // Takes Kept out of the active scene, so the handle compared at the end would differ if the
    // copy followed its original.
    world.dontDestroyOnLoad(kept);
    Door* copied = world.instantiate(*door);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, door);
    EXPECT_FLOAT_EQ(copied->speed, 7.0f);
    EXPECT_EQ(copied->gameObject().sceneHandle(), world.activeSceneHandle()) << "persistence is not copied";
}
