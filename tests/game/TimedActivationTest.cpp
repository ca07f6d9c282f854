/*
 * Tests switching lists of objects on or off after delays in game time, called directly and
 * through the Item and EnableDisableObject components. Object i is normally paired with delay i,
 * and an owner component carries the wait: once it is inactive, its pending entries do nothing.
 * Tests queue the entries, then advance the world and check which objects have changed. A delay
 * list that is too short is reported as an error, and objects without a delay are left alone.
 */
#include "game/player/EnableDisableObject.hpp"
#include "game/player/InteractionTypes.hpp"
#include "game/player/Item.hpp"
#include "game/player/TimedActivation.hpp"
#include "engine/core/Log.hpp"
#include "GameTestSupport.hpp"

namespace {

class TimedActivationTest : public GameTest {
protected:
    TimedActivationTest() { registerInteractionTypes(); }

    engine::GameObject* object(const std::string& name, bool active) {
        engine::GameObject* go = world.createGameObject(name);
        go->setActive(active);
        return go;
    }
    // An Item serves as the owner here. Each call makes a new object, so owners can be switched
    // off separately.
    engine::Component& owner() { return *world.createGameObject("Owner")->addComponent<Item>(); }
};

TEST_F(TimedActivationTest, ADelayOfZeroSwitchesOnTheNextFrameNotInTheSameOne) {
    engine::GameObject* lamp = object("Lamp", false);
    TimedActivation::Activate(owner(), {lamp}, {0.0f}, true);
    EXPECT_FALSE(lamp->activeSelf());
    world.step(1.0f / 60); // the frame the list ran in would have ended here, had it run inside one
    EXPECT_TRUE(lamp->activeSelf());
}

TEST_F(TimedActivationTest, EachEntryWaitsItsOwnDelayOfGameTime) {
    engine::GameObject* a = object("A", false);
    engine::GameObject* b = object("B", false);
    TimedActivation::Activate(owner(), {a, b}, {0.5f, 1.0f}, true);
    // 0.45 s is short of A's 0.5; the next step reaches 0.55, past A's delay but not B's 1.0.
    seconds(0.45f);
    EXPECT_FALSE(a->activeSelf());
    seconds(0.1f);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    engine::Time::setTimeScale(0.0f);
    seconds(2.0f);
    EXPECT_FALSE(b->activeSelf()) << "delays stand still with time";
    engine::Time::setTimeScale(1.0f);
    // B had waited 0.55 s before time stopped, so 0.5 s more brings it to 1.05.
    seconds(0.5f);
    EXPECT_TRUE(b->activeSelf());
}

TEST_F(TimedActivationTest, AnObjectListedTwiceUsesItsFirstDelayForBoth) {
    engine::GameObject* a = object("A", true);
    engine::GameObject* b = object("B", true);
    TimedActivation::Objects list{a, b, a};
    EXPECT_EQ(TimedActivation::FirstOccurrence(list, 2), 0u);
    EXPECT_EQ(TimedActivation::FirstOccurrence(list, 1), 1u);
    // The third entry is A again, so it takes the delay at index 0, 0.2 s, and its own 5.0 is
    // ignored.
    TimedActivation::ActivateByFirstOccurrence(owner(), list, {0.2f, 0.4f, 5.0f}, false);
    seconds(0.25f);
    EXPECT_FALSE(a->activeSelf());
    // Switched back on by hand at 0.25 s, so an entry for A still waiting to run in the next step
    // would show by switching it off again.
    a->setActive(true);
    seconds(0.05f);
    EXPECT_TRUE(a->activeSelf()) << "both entries of A were due at 0.2 s";
}

TEST_F(TimedActivationTest, EntriesOfAnInactiveOwnerOrOfAGoneObjectAreSkipped) {
    engine::GameObject* kept = object("Kept", false);
    engine::GameObject* gone = object("Gone", false);
    engine::Component& first = owner();
    TimedActivation::Activate(first, {gone}, {0.1f}, true);
    // Destroyed while its entry is still waiting; when the 0.1 s are up, the entry must not touch
    // it.
    world.destroy(gone);
    engine::Component& second = owner();
    TimedActivation::Activate(second, {kept}, {0.5f}, true);
    // The wait is already running when its owner is switched off, well before the 0.5 s are up.
    frames(1);
    second.gameObject().setActive(false);
    seconds(1.0f);
    EXPECT_FALSE(kept->activeSelf());
}

TEST_F(TimedActivationTest, ShortDelayListsAreReportedByEveryOwnerAndNeverReadPast) {
    engine::LogCapture log;
    engine::GameObject* extra = object("Extra", false);
    engine::GameObject* go = object("Trap door", false);
    // Added while the object is inactive, so the lists can be filled before activation checks and
    // runs them.
    auto* e = go->addComponent<EnableDisableObject>();
    e->objectsToEnable = {object("First", false), extra};
    e->objectsEnableTime = {0.0f};
    go->setActive(true);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "\"Trap door\" EnableDisableObject: objectsEnableTime has 1 delays for the 2 objects of "
                             "objectsToEnable"));
    seconds(0.5f);
    EXPECT_FALSE(extra->activeSelf());

    engine::GameObject* itemObject = object("Paint", false);
    auto* item = itemObject->addComponent<Item>();
    item->objectsToDisableOnDrop = {extra};
    itemObject->setActive(true);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "\"Paint\" Item: objectsDisableTimeOnDrop has 0 delays for the 1 objects of "
                             "objectsToDisableOnDrop"));
    std::vector<float> none;
    // Two empty lists match, which is no error.
    EXPECT_TRUE(TimedActivation::CheckLists(*item, "a", {}, "b", none));
}

TEST_F(TimedActivationTest, EnableDisableObjectRunsBothListsWhenItStarts) {
    engine::GameObject* on = object("On", false);
    engine::GameObject* off = object("Off", true);
    engine::GameObject* go = object("Script", false);
    auto* e = go->addComponent<EnableDisableObject>();
    e->objectsToEnable = {on};
    e->objectsEnableTime = {0.0f};
    e->objectsToDisable = {off};
    e->objectsDisableTime = {0.0f};
    go->setActive(true);
    // A zero delay takes effect on the frame after it starts, hence more than one frame.
    frames(2);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
}

} // namespace
