/*
 * Loads a small scene whose button carries an event list written as JSON, fires that list, and
 * checks what the scene's objects did. The calls read from the scene change the Door and the Lamp,
 * while listeners added in code record what they hear in local variables. Tests of listeners alone
 * use a bare EventList and no scene. The button must be loaded before its door is looked up, as
 * door() searches the World afresh each time.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/loader/SceneReader.hpp"
#include "engine/scene/EventList.hpp"
#include "engine/scene/World.hpp"
#include "tests/fuzz/SceneTestTypes.hpp"

using namespace engine;
using namespace scenetest;

namespace {

class EventListTest : public ::testing::Test {
protected:
    void SetUp() override { registerSceneTestTypes(); }

    // A scene with a button whose event list is given as JSON; ids 1 (Door object with a Door, id 2), 3 (Lamp).
    AllFields& button(const std::string& calls) {
        // The calls are pasted in unchanged as the value of onUse, so they must be a whole JSON
        // array.
        std::string text = R"({"objects": [
            {"id": 1, "name": "DoorObject", "components": [{"type": "Door", "id": 2}]},
            {"id": 3, "name": "Lamp"},
            {"id": 4, "name": "Button", "components": [{"type": "AllFields", "fields": {"onUse": )" + calls + "}}]}]}";
        nlohmann::json document = parseContentJson(text, "button.json");
        BatchBuild batch(world);
        SceneReader(world, "button.json").readScene(document);
        batch.commit();
        return *world.find("Button")->getComponent<AllFields>();
    }
    // Dereferences both lookups unchecked, so button() must have run and the door's object must
    // still be active, as find passes over inactive ones.
    Door& door() { return *world.find("DoorObject")->getComponent<Door>(); }

    World world;
};

} // namespace

TEST_F(EventListTest, PersistentCallsRunInOrderWithTheirArgumentsThenListeners) {
    AllFields& b = button(R"([
        {"target": {"ref": 3}, "component": "GameObject", "method": "SetActive", "arg": false},
        {"target": {"ref": 2}, "component": "Door", "method": "SetLocked", "arg": true},
        {"target": {"ref": 1}, "component": "Door", "method": "SetSpeed", "arg": 2.5},
        {"target": {"ref": 2}, "component": "Door", "method": "Say", "arg": "open sesame"},
        {"target": {"ref": 1}, "component": "Door", "method": "Open"}])");
    // Looked up before the invoke: the first call switches the lamp off, and after that find would
    // return null.
    GameObject* lamp = world.find("Lamp");
    std::vector<std::string> order;
    b.onUse.addListener([&] {
        // Open is the last of the five calls, so a count of 1 here means the list had reached its
        // end before this listener ran.
        order.push_back(door().opened == 1 ? "listener after the calls" : "listener too early");
        order.push_back(lamp->activeSelf() ? "lamp still on" : "lamp off");
    });
    b.onUse.invoke();
    EXPECT_FALSE(lamp->activeSelf()) << "GameObject.SetActive from scene data";
    EXPECT_TRUE(door().locked);
    EXPECT_FLOAT_EQ(door().speed, 2.5f);
    EXPECT_EQ(door().said, "open sesame");
    EXPECT_EQ(door().opened, 1) << "a call naming an object reaches its component";
    EXPECT_EQ(order, (std::vector<std::string>{"listener after the calls", "lamp off"}));
}

TEST_F(EventListTest, RemoveAllListenersKeepsThePersistentCalls) {
    AllFields& b = button(R"([{"target": {"ref": 2}, "component": "Door", "method": "Open"}])");
    int heard = 0;
    b.onUse.addListener([&] { ++heard; });
    b.onUse.addListener([&] { ++heard; });
    b.onUse.removeAllListeners();
    b.onUse.invoke();
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(door().opened, 1);
    EXPECT_EQ(b.onUse.persistentCalls().size(), 1u);
}

TEST_F(EventListTest, ListenersAreRemovedByTheirIdOnce) {
    EventList list;
    std::vector<int> heard;
    auto first = list.addListener([&] { heard.push_back(1); });
    list.addListener([&] { heard.push_back(2); });
    EXPECT_TRUE(list.removeListener(first));
    EXPECT_FALSE(list.removeListener(first));
    EXPECT_FALSE(list.removeListener({}));
    list.invoke();
    EXPECT_EQ(heard, (std::vector<int>{2}));
}

TEST_F(EventListTest, InvokeRunsASnapshotWhileListenersChangeTheList) {
    EventList list;
    std::vector<std::string> heard;
    // Declared ahead of the first listener, which captures it by reference; it gets its value
    // below, before anything is invoked.
    EventList::ListenerId second;
    list.addListener([&] {
        heard.push_back("first");
        list.removeListener(second);
        list.addListener([&] { heard.push_back("added"); });
    });
    second = list.addListener([&] { heard.push_back("second"); });
    list.invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"})) << "changes wait for the next invoke";
    heard.clear();
    // This run removes an id that is already gone and adds one more listener, so the list ends
    // with two that say "added", yet just the one from the first run is heard.
    list.invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "added"}));
}

TEST_F(EventListTest, ACallWhoseTargetIsGoneIsSkipped) {
    AllFields& b = button(R"([
        {"target": {"ref": 3}, "component": "GameObject", "method": "SetActive", "arg": false},
        {"target": null, "component": "Door", "method": "Open"},
        {"target": {"ref": 2}, "component": "Door", "method": "Open"}])");
    // Gone at once rather than at the frame's end, so the first call holds a dead reference and
    // the second a null one. The third must still run.
    world.destroyImmediate(world.find("Lamp"));
    LogCapture log;
    b.onUse.invoke();
    EXPECT_EQ(door().opened, 1);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(EventListTest, AnObjectArgumentReachesAMethodTakingAReference) {
    AllFields& b = button(R"([{"target": {"ref": 2}, "component": "Door", "method": "Hold", "arg": {"ref": 3}}])");
    b.onUse.invoke();
    EXPECT_EQ(door().held.get(), world.find("Lamp"));
}
