/*
 * Reads scene text into a World, checks the result, writes it back, and runs a table of faulty
 * texts that must each fail with a LoadError and leave the World as it was. Everything goes
 * through load(), which parses, opens a batch, reads and commits. The tests of good input use the
 * fixture's World, while the fault test makes a new one per case and takes its prefabs from a
 * table in memory. Probe::journal is shared by all of them and shows which hooks ran.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/loader/SceneReader.hpp"
#include "engine/loader/SceneWriter.hpp"
#include "engine/scene/World.hpp"
#include "tests/fuzz/SceneTestTypes.hpp"
#include "tests/Need.hpp"

using namespace engine;
using namespace scenetest;

namespace {

// Only a label: load() is handed the text itself, and this name goes to the parser and the reader
// so that errors can say where they arose.
const std::string testFile = "Scenes/Test.json";

// Throws whatever the parser or the reader throws. In that case commit is never reached, and the
// fault test relies on the half-built objects being gone and no hook having run once the exception
// has left this function.
std::vector<GameObject*> load(World& world, const std::string& text, const PrefabTable* prefabs = nullptr) {
    // Parsing comes before the batch is opened, so malformed text fails before anything is built
    // in the World.
    nlohmann::json document = parseContentJson(text, testFile);
    // Must be open before the reader starts: objects created inside it hold back their hooks until
    // commit, when the references between them are already set.
    BatchBuild batch(world);
    SceneReadOptions options;
    // Without a table the options keep their defaults; the table is needed only by texts that name
    // prefabs.
    if (prefabs) options.prefabs = prefabs->source();
    auto roots = SceneReader(world, testFile, options).readScene(document);
    batch.commit();
    return roots;
}

class SceneFileLoad : public ::testing::Test {
protected:
    void SetUp() override {
        registerSceneTestTypes();
        Probe::journal.clear();
    }
    World world;
};

} // namespace

TEST_F(SceneFileLoad, BuildsObjectsWithTheirPropertiesAndHierarchy) {
    // The second object gives nothing but a name, which shows that id, tag and transform may all
    // be left out.
    auto roots = load(world, R"({"version": 1, "objects": [
        {"id": 1, "name": "Room", "tag": "Player", "layer": 5, "transform": {"position": [1, 2, 3], "scale": [2, 2, 2]},
         "children": [
            {"id": 2, "name": "Lamp", "active": false, "transform": {"rotation": [0, 90, 0]}},
            {"id": 3, "name": "Door", "components": [{"type": "Door", "id": 4, "enabled": false, "fields": {"speed": 2.5}}]}]},
        {"name": "Second"}]})");
    ASSERT_EQ(roots.size(), 2u);
    GameObject& room = *roots[0];
    EXPECT_EQ(room.name(), "Room");
    EXPECT_EQ(room.tag(), "Player");
    EXPECT_EQ(room.layer(), 5);
    EXPECT_EQ(room.transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(room.transform().localScale(), Vector3(2, 2, 2));
    ASSERT_EQ(room.childCount(), 2u);
    GameObject& lamp = *room.childObject(0);
    EXPECT_FALSE(lamp.activeSelf());
    // The file gives the rotation as angles in degrees and the test reads it back as Euler angles,
    // so it is compared with a tolerance, while position and scale must match exactly.
    EXPECT_NEAR(lamp.transform().localEulerAngles().y, 90.0f, 1e-3f);
    Door* door = room.childObject(1)->getComponent<Door>();
    ASSERT_NE(door, nullptr);
    EXPECT_FLOAT_EQ(door->speed, 2.5f);
    EXPECT_FALSE(door->enabled());
    EXPECT_EQ(roots[1]->name(), "Second");
    EXPECT_EQ(roots[1]->tag(), "Untagged");
}

TEST_F(SceneFileLoad, ReferencesReachObjectsAndComponentsAndConvertBetweenThem) {
    // Objects and components share one set of ids: A is 1, its Door 2, B 3 and its Door 4. The
    // first twin points forward to 4, which is read later, so references cannot be settled while
    // the objects are still being built. AllFields needs no id because nothing refers to it.
    auto roots = load(world, R"({"objects": [
        {"id": 1, "name": "A", "components": [
            {"type": "Door", "id": 2, "fields": {"twin": {"ref": 4}}},
            {"type": "AllFields", "fields": {"object": {"ref": 2}, "door": {"ref": 3}, "place": {"ref": 3},
                                             "doors": [{"ref": 2}, null, {"ref": 4}], "spare": {"ref": 2}}}]},
        {"id": 3, "name": "B", "components": [{"type": "Door", "id": 4, "fields": {"twin": {"ref": 2}}}]}]})");
    Door* a = roots[0]->getComponent<Door>();
    Door* b = roots[1]->getComponent<Door>();
    AllFields* all = roots[0]->getComponent<AllFields>();
    ASSERT_TRUE(a && b && all);
    EXPECT_EQ(a->twin.get(), b);
    EXPECT_EQ(b->twin.get(), a);
    EXPECT_EQ(all->object.get(), roots[0]) << "a game-object field given a component's id takes its object";
    EXPECT_EQ(all->door.get(), b) << "a component field given an object's id takes its component";
    EXPECT_EQ(all->place.get(), &roots[1]->transform());
    // The null in the middle keeps its place, so the list has three entries and the last one stays
    // at index 2.
    ASSERT_EQ(all->doors.size(), 3u);
    EXPECT_EQ(all->doors[0].get(), a);
    EXPECT_FALSE(all->doors[1]);
    EXPECT_EQ(all->doors[2].get(), b);
    EXPECT_EQ(all->spare().get(), a) << "a reference read through a property is set once it resolves";
}

TEST_F(SceneFileLoad, HooksRunOnlyOnceEverythingIsBuiltAndResolved) {
    // First and Second refer to each other, so whichever is built first has a reference to
    // something that does not exist yet. Asleep is inactive, and its Probe must stay out of the
    // journal.
    load(world, R"({"objects": [
        {"id": 1, "name": "First", "components": [{"type": "Probe", "fields": {"peer": {"ref": 2}}}]},
        {"id": 2, "name": "Second", "components": [{"type": "Probe", "fields": {"peer": {"ref": 1}}}]},
        {"name": "Asleep", "active": false, "components": [{"type": "Probe"}]}]})");
    EXPECT_EQ(Probe::journal, (std::vector<std::string>{"First.awake", "First.onEnable", "Second.awake", "Second.onEnable"}));
    EXPECT_EQ(need(need(world.find("First")).getComponent<Probe>()).peerAtAwake, "Second")
        << "a reference to an object later in the file is set before awake";
    world.step(1.0f / 60);
    // The start hooks come with the first step after loading, in the same order as awake, so the
    // last entry is Second's.
    EXPECT_EQ(Probe::journal.back(), "Second.start");
}

TEST_F(SceneFileLoad, TextFormIsStableThroughReadAndWrite) {
    // Written in the writer's own form, so reading and writing again gives it back unchanged.
    const std::string canonical = R"({"version": 1, "objects": [
        {"id": 1, "name": "Camera", "tag": "MainCamera", "layer": 3,
         "transform": {"position": [0, 1.5, -10], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
         "components": [{"type": "Probe", "id": 2, "fields": {"peer": {"ref": 5}, "partner": {"ref": 2}}}],
         "children": [{"id": 3, "name": "Hidden", "active": false,
            "components": [{"type": "Door", "id": 4, "enabled": false, "fields": {"speed": 0.1, "locked": true, "twin": {"ref": 6}}}]}]},
        {"id": 5, "name": "Other", "components": [{"type": "Door", "id": 6, "fields": {"speed": 1, "locked": false, "twin": null}}]}]})";
    load(world, canonical);
    std::string text = documentToText(writeScene(world, world.activeSceneHandle()));
    // Both sides are parsed again, so spacing and key order do not matter, only the content.
    EXPECT_EQ(nlohmann::json::parse(text), nlohmann::json::parse(canonical));
    // The comma is part of the search: a float written out as 0.100000001 would not match.
    EXPECT_NE(text.find("0.1,"), std::string::npos) << "floats are written in their shortest form:\n" << text;
}

TEST_F(SceneFileLoad, WritingLeavesOutReferencesToOtherScenes) {
    GameObject* kept = world.createGameObject("Kept");
    kept->addComponent<Door>();
    world.dontDestroyOnLoad(kept);
    GameObject* local = world.createGameObject("Local");
    local->addComponent<Door>()->twin = kept->getComponent<Door>();
    // Kept has left the active scene, so only Local is written. Its twin becomes null, since the
    // id of an object absent from the text could not be resolved on reading.
    nlohmann::json written = writeScene(world, world.activeSceneHandle());
    ASSERT_EQ(written["objects"].size(), 1u);
    EXPECT_TRUE(written["objects"][0]["components"][0]["fields"]["twin"].is_null());
}

// --- every fault: one LoadError naming the file and the JSON path, and nothing left in the World ---

namespace {

// One faulty text and the error expected from it. The file differs from testFile when the fault
// lies inside a prefab, the path is counted from the root of that file and is empty for the
// document as a whole, and the message need only occur somewhere in what().
struct BadInput {
    const char* what;
    std::string text;
    std::string file;
    std::string path;
    std::string message;
};

// A scene whose first object (with a Probe, so a hook would show) is fine and whose second is the one tested.
std::string afterGoodObject(const std::string& object) {
    // The tested object comes second, which is why most expected paths begin with /objects/1.
    // Cases also use id 100 as a valid target that has a Probe but no Door.
    return R"({"objects": [{"id": 100, "name": "Built", "components": [{"type": "Probe"}]}, )" + object + "]}";
}

// Opens and closes the same number of times around inner: nested(\"[\", \"]\", 2, \"\") gives
// [[]].
std::string nested(const std::string& open, const std::string& close, int times, const std::string& inner) {
    std::string out;
    for (int i = 0; i < times; ++i) out += open;
    out += inner;
    for (int i = 0; i < times; ++i) out += close;
    return out;
}

// Spells out the long paths of the nesting cases: repeat(\"/0\", 3) gives /0/0/0.
std::string repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

// The whole table is passed to every case, so adding a faulty prefab must not fail by itself; its
// fault comes up only when a scene names it.
PrefabTable errorPrefabs() {
    PrefabTable t;
    // The override and ids cases depend on this shape: Panel has a Door, no Probe and no children.
    t.add("Test/Popup", R"({"objects": [{"name": "Popup", "children": [{"name": "Panel",
        "components": [{"type": "Door"}]}]}]})");
    // Starting from CycleA, the reader enters CycleB and finds CycleA named there again, so the
    // error is placed at the child in CycleB.json, not in the scene that began the chain.
    t.add("Test/CycleA", R"({"objects": [{"name": "A", "children": [{"prefab": "Test/CycleB"}]}]})");
    t.add("Test/CycleB", R"({"objects": [{"name": "B", "children": [{"prefab": "Test/CycleA"}]}]})");
    t.add("Test/Self", R"({"objects": [{"name": "Self", "children": [{"prefab": "Test/Self"}]}]})");
    t.add("Test/Broken", R"({"objects": [{"name": "Broken", "components": [{"type": "Nope"}]}]})");
    return t;
}

// Paths point at the first spot past a limit. The numbers array is the 7th JSON level (document,
// objects, object, components, component, fields, numbers), so 394 more make level 401, one over
// 400. For objects, /objects/1 is depth 1 and 100 times /children/0 gives depth 101; that text is
// only 205 JSON levels deep, so the JSON limit does not hide it. The document before the NUL has
// 15 characters, hence column 16.
const std::vector<BadInput>& badInputs() {
    // Built on the first call and kept, so the returned reference stays valid. The NUL is appended
    // as a char because a string literal holding it would be cut off there when converted to
    // std::string.
    static const std::vector<BadInput> cases = {
        {"malformed JSON", afterGoodObject(R"({"name": })"), testFile, "/objects/1/name", "malformed JSON at line 1, column"},
        {"repeated key", afterGoodObject(R"({"name": "a", "name": "b"})"), testFile, "/objects/1/name",
         "key \"name\" appears twice"},
        {"a NUL byte after the document", std::string(R"({"objects": []})") + '\0' + "junk", testFile, "",
         "malformed JSON at line 1, column 16: a NUL byte"},
        {"a number beyond a double", afterGoodObject(R"({"layer": 1e400})"), testFile, "/objects/1/layer",
         "number overflow"},
        {"JSON nested absurdly deep", afterGoodObject(R"({"components": [{"type": "AllFields", "fields": {"numbers": )" +
                                                      nested("[", "]", 500, "") + "}}]}"),
         testFile, "/objects/1/components/0/fields/numbers" + repeat("/0", 394), "nested more than 400 levels deep"},
        {"objects nested absurdly deep", afterGoodObject(nested(R"({"children": [)", "]}", 101, "{}")), testFile,
         "/objects/1" + repeat("/children/0", 100), "objects nested more than 100 deep"},
        {"not a scene document", "[1, 2]", testFile, "", "expected an object with \"objects\""},
        {"unknown top-level key", R"({"objects": [], "camera": 1})", testFile, "/camera", "unknown key \"camera\""},
        {"a later format version", R"({"version": 2, "objects": []})", testFile, "/version", "version 2 is not read"},
        {"unknown object key", afterGoodObject(R"({"name": "a", "colour": "red"})"), testFile, "/objects/1/colour",
         "unknown key \"colour\" in an object"},
        {"unknown component type", afterGoodObject(R"({"components": [{"type": "Nope"}]})"), testFile,
         "/objects/1/components/0/type", "unknown component type \"Nope\""},
        {"a record named as a component", afterGoodObject(R"({"components": [{"type": "Settings"}]})"), testFile,
         "/objects/1/components/0/type", "\"Settings\" is not a component type"},
        {"a transform among the components", afterGoodObject(R"({"components": [{"type": "Transform"}]})"), testFile,
         "/objects/1/components/0/type", "the Transform goes in the object's \"transform\""},
        {"unknown field", afterGoodObject(R"({"components": [{"type": "Door", "fields": {"sped": 1}}]})"), testFile,
         "/objects/1/components/0/fields/sped", "Door has no field \"sped\""},
        {"wrong value type", afterGoodObject(R"({"components": [{"type": "Door", "fields": {"speed": "fast"}}]})"),
         testFile, "/objects/1/components/0/fields/speed", "expected a number"},
        {"layer out of range", afterGoodObject(R"({"layer": 32})"), testFile, "/objects/1/layer", "number out of range"},
        {"duplicate id", afterGoodObject(R"({"id": 1, "components": [{"type": "Door", "id": 1}]})"), testFile,
         "/objects/1/components/0/id", "id 1 is used twice"},
        {"dangling reference", afterGoodObject(R"({"components": [{"type": "Door", "fields": {"twin": {"ref": 99}}}]})"),
         testFile, "/objects/1/components/0/fields/twin", "reference to unknown id 99"},
        {"reference of the wrong type",
         afterGoodObject(R"({"id": 7, "components": [{"type": "Door", "fields": {"twin": {"ref": 100}}}]})"), testFile,
         "/objects/1/components/0/fields/twin", "id 100 is not a Door"},
        {"reference from outside a copy",
         afterGoodObject(R"({"components": [{"type": "Door", "fields": {"twin": {"ext": 0}}}]})"), testFile,
         "/objects/1/components/0/fields/twin", "expected null or {\"ref\": id}"},
        {"missing prefab", afterGoodObject(R"({"prefab": "Popups/Nothing"})"), testFile, "/objects/1/prefab",
         "no prefab \"Popups/Nothing\""},
        {"prefab path leaving resources", afterGoodObject(R"({"prefab": "../Scenes/Test"})"), testFile,
         "/objects/1/prefab", "is not a path inside resources/"},
        {"prefab cycle", afterGoodObject(R"({"prefab": "Test/CycleA"})"), "resources/Test/CycleB.json",
         "/objects/0/children/0/prefab", "prefab cycle: Test/CycleA -> Test/CycleB -> Test/CycleA"},
        {"prefab holding itself", afterGoodObject(R"({"prefab": "Test/Self"})"), "resources/Test/Self.json",
         "/objects/0/children/0/prefab", "prefab cycle: Test/Self -> Test/Self"},
        {"broken prefab", afterGoodObject(R"({"prefab": "Test/Broken"})"), "resources/Test/Broken.json",
         "/objects/0/components/0/type", "unknown component type \"Nope\""},
        {"override of a missing child", afterGoodObject(R"({"prefab": "Test/Popup", "overrides": [{"path": "Panel/Nope", "name": "x"}]})"),
         testFile, "/objects/1/overrides/0/path", "prefab \"Test/Popup\" has no object \"Panel/Nope\""},
        {"override of a missing component",
         afterGoodObject(R"({"prefab": "Test/Popup", "overrides": [{"path": "Panel", "type": "Probe", "fields": {}}]})"),
         testFile, "/objects/1/overrides/0/type", "\"Panel\" has no Probe"},
        {"component overridden twice",
         afterGoodObject(R"({"prefab": "Test/Popup", "overrides": [{"path": "Panel", "type": "Door", "fields": {}},
                                                                   {"path": "Panel", "type": "Door", "enabled": false}]})"),
         testFile, "/objects/1/overrides/1", "already overridden"},
        {"override field of the wrong type",
         afterGoodObject(R"({"prefab": "Test/Popup", "overrides": [{"path": "Panel", "type": "Door", "fields": {"locked": 1}}]})"),
         testFile, "/objects/1/overrides/0/fields/locked", "expected true or false"},
        {"instance id of a missing component",
         afterGoodObject(R"({"prefab": "Test/Popup", "ids": [{"id": 5, "path": "Panel", "type": "Probe"}]})"), testFile,
         "/objects/1/ids/0/type", "\"Panel\" has no Probe"},
        {"event call to an unknown method",
         afterGoodObject(R"({"id": 1, "components": [{"type": "Door"}, {"type": "AllFields", "fields": {"onUse": [
            {"target": {"ref": 1}, "component": "Door", "method": "Fly"}]}}]})"),
         testFile, "/objects/1/components/1/fields/onUse/0/method", "Door has no method \"Fly\""},
        {"event call on a target without the component",
         afterGoodObject(R"({"components": [{"type": "AllFields", "fields": {"onUse": [
            {"target": {"ref": 100}, "component": "Door", "method": "Open"}]}}]})"),
         testFile, "/objects/1/components/0/fields/onUse/0/target", "id 100 is not a Door"},
    };
    return cases;
}

} // namespace

TEST(SceneFileErrors, EachFaultIsOneLoadErrorAtItsPlaceAndLeavesNothing) {
    registerSceneTestTypes();
    PrefabTable prefabs = errorPrefabs();
    for (const BadInput& bad : badInputs()) {
        SCOPED_TRACE(bad.what);
        World world;
        // An object that was there before the load, with a Probe of its own: a failed load must
        // neither remove it nor set off its hooks.
        world.createGameObject("Existing")->addComponent<Probe>();
        // Lets Existing run its start now, so that the step after the failed load has nothing of
        // its own to log.
        world.step(1.0f / 60);
        // Counts Existing alone. Getting the same number afterwards means the well-formed object
        // Built was removed along with the faulty one.
        std::size_t before = world.objectCount();
        Probe::journal.clear();
        try {
            load(world, bad.text, &prefabs);
            // Reached only when load() returns. An exception of another type is not caught below
            // and ends the test at that case.
            ADD_FAILURE() << "loaded without an error";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.file(), bad.file);
            EXPECT_EQ(e.path(), bad.path);
            EXPECT_NE(std::string(e.what()).find(bad.message), std::string::npos) << e.what();
            // rfind with position 0 can match only at the very start, so this checks that the
            // message opens with the file name.
            EXPECT_EQ(std::string(e.what()).rfind(bad.file + ": ", 0), 0u) << e.what();
        }
        EXPECT_EQ(world.objectCount(), before);
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty journal.
        EXPECT_TRUE(Probe::journal.empty()) << "a hook ran: " << Probe::journal.front();
        // Steps once more because start comes a frame after building: an object left queued by the
        // failed load would show only now.
        world.step(1.0f / 60);
        EXPECT_TRUE(Probe::journal.empty()) << "a hook ran a frame later: " << Probe::journal.front();
    }
}
