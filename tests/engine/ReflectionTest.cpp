/*
 * Checks that component fields survive being written to scene JSON and read back, and that bad
 * field values are refused with a precise error. One test fills AllFields in a first World, turns
 * it into text, loads that into a second World and compares both the fields and the document
 * written again. Another covers enum names and numbers, and the last runs a table of wrong values
 * through the same readText path. Each test calls registerSceneTestTypes before it touches a
 * scene.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/loader/SceneReader.hpp"
#include "engine/loader/SceneWriter.hpp"
#include "engine/scene/World.hpp"
#include "tests/fuzz/SceneTestTypes.hpp"
#include "tests/Need.hpp"

using namespace engine;
using namespace scenetest;

namespace {

// Reads the scene inside a BatchBuild and commits only once all of it has been read. If parsing or
// reading throws, commit is skipped, and the wrong-value test relies on the world then holding no
// objects. Roots come back in document order, which the callers index by.
std::vector<GameObject*> readText(World& world, const std::string& text) {
    nlohmann::json document = parseContentJson(text, "fields.json");
    BatchBuild batch(world);
    auto roots = SceneReader(world, "fields.json").readScene(document);
    batch.commit();
    return roots;
}

// Equal documents, numbers within a tolerance (rotations go through Euler angles each way).
::testing::AssertionResult sameDocument(const nlohmann::json& a, const nlohmann::json& b, const std::string& at = "") {
    // Numbers are compared as doubles whatever their JSON type, so 2 and 2.0 match. A pair further
    // apart than the tolerance falls through to the failure at the end.
    if (a.is_number() && b.is_number()) {
        if (std::fabs(a.get<double>() - b.get<double>()) <= 1e-4) return ::testing::AssertionSuccess();
    } else if (a.type() == b.type() && a.is_structured() && a.size() == b.size()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            std::string key = a.is_array() ? std::to_string(std::distance(a.begin(), it)) : it.key();
            const nlohmann::json& other = a.is_array() ? b[std::distance(a.begin(), it)] : (b.contains(key) ? b[key] : nullptr);
            // The deepest call has already put the full path in its message, for example
            // /objects/0/name, so the first failure is passed up unchanged.
            if (auto r = sameDocument(*it, other, at + "/" + key); !r) return r;
        }
        return ::testing::AssertionSuccess();
    } else if (a == b) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "at " << (at.empty() ? "/" : at) << ": " << a.dump() << " vs " << b.dump();
}

struct Fixture {
    GameObject* holder;
    GameObject* target;
    GameObject* marker;
};

Fixture fillEveryField(World& world) {
    // The round trip test expects its roots in this order: holder, target, marker.
    Fixture f{world.createGameObject("Holder"), world.createGameObject("Target"), world.createGameObject("Marker")};
    // Two Doors on different objects let the checks tell a reference to the right Door from one
    // that merely has the right type.
    Door* own = f.holder->addComponent<Door>();
    Door* other = f.target->addComponent<Door>();
    AllFields* a = f.holder->addComponent<AllFields>();
    a->flag = true;
    a->count = -42;
    a->small = 200;
    // 2^40 does not fit in 32 bits, so a narrower step on the way would lose it.
    a->big = int64_t{1} << 40;
    a->ratio = 0.25f;
    // 0.1 has no exact binary form; passing through a float would give about 0.1000000015 and fail
    // the exact comparison.
    a->precise = 0.1;
    a->label = "h\xc3\xa9llo \"quoted\"\n";
    a->mood = Mood::Scared;
    a->v2 = {1.5f, -2.0f};
    a->v3 = {1, 2, 3};
    a->v4 = {0.5f, 0.25f, 0.125f, 4};
    a->turn = Quaternion::euler(10, 20, 30);
    a->tint = {0.1f, 0.2f, 0.3f, 0.4f};
    a->mask = LayerMask(0b1010u);
    a->object = f.marker;
    a->door = other;
    a->place = &f.target->transform();
    a->numbers = {1, 2, 3};
    a->words = {"a", "", "c"};
    a->switches = {true, false, true};
    // The null in the middle must keep its slot, or own would move from index 2 to 1.
    a->doors = {other, nullptr, own};
    a->waypoint = {{1, 0, 1}, 2.0f, f.marker};
    a->route = {{{0, 0, 0}, 0.5f, nullptr}, {{5, 0, 0}, 1.5f, f.target}};
    // The four calls cover a bool, a string, a float and no argument, with both a GameObject and
    // Doors as targets.
    a->onUse.addPersistentCall({f.marker, "GameObject", "SetActive", false});
    a->onUse.addPersistentCall({other, "Door", "Say", std::string("hi")});
    a->onUse.addPersistentCall({own, "Door", "SetSpeed", 2.5f});
    a->onUse.addPersistentCall({other, "Door", "Open", {}});
    // These two are reached through setters and getters, unlike the plain members above.
    a->setLevel(0.75f);
    a->setSpare(own);
    return f;
}

} // namespace

TEST(ReflectionRoundTrip, EveryFieldKindSurvivesTextAndBack) {
    registerSceneTestTypes();
    World first;
    fillEveryField(first);
    nlohmann::json written = writeScene(first, first.activeSceneHandle());
    std::string text = documentToText(written);

    World second;
    auto roots = readText(second, text);
    ASSERT_EQ(roots.size(), 3u);
    GameObject *holder = roots[0], *target = roots[1], *marker = roots[2];
    auto* a = holder->getComponent<AllFields>();
    Door* own = holder->getComponent<Door>();
    Door* other = target->getComponent<Door>();
    ASSERT_TRUE(a && own && other);

    EXPECT_TRUE(a->flag);
    EXPECT_EQ(a->count, -42);
    EXPECT_EQ(a->small, 200);
    EXPECT_EQ(a->big, int64_t{1} << 40);
    EXPECT_EQ(a->ratio, 0.25f);
    EXPECT_EQ(a->precise, 0.1);
    EXPECT_EQ(a->label, "h\xc3\xa9llo \"quoted\"\n");
    EXPECT_EQ(a->mood, Mood::Scared);
    EXPECT_EQ(a->v2, Vector2(1.5f, -2.0f));
    EXPECT_EQ(a->v3, Vector3(1, 2, 3));
    EXPECT_EQ(a->v4.w, 4.0f);
    // The rotation passes through Euler angles in the text, so it is checked by the angle between
    // the two and not by equal components.
    EXPECT_LT(Quaternion::angle(a->turn, Quaternion::euler(10, 20, 30)), 0.01f);
    EXPECT_FLOAT_EQ(a->tint.g, 0.2f);
    EXPECT_FLOAT_EQ(a->tint.a, 0.4f);
    EXPECT_EQ(a->mask, LayerMask(0b1010u));
    EXPECT_EQ(a->object.get(), marker);
    EXPECT_EQ(a->door.get(), other);
    EXPECT_EQ(a->place.get(), &target->transform());
    EXPECT_EQ(a->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a->words, (std::vector<std::string>{"a", "", "c"}));
    EXPECT_EQ(a->switches, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(a->doors.size(), 3u);
    EXPECT_EQ(a->doors[0].get(), other);
    EXPECT_FALSE(a->doors[1]);
    EXPECT_EQ(a->doors[2].get(), own);
    EXPECT_EQ(a->waypoint.marker.get(), marker);
    EXPECT_EQ(a->waypoint.wait, 2.0f);
    ASSERT_EQ(a->route.size(), 2u);
    EXPECT_EQ(a->route[1].point, Vector3(5, 0, 0));
    EXPECT_EQ(a->route[1].marker.get(), target);
    EXPECT_FALSE(a->route[0].marker);
    ASSERT_EQ(a->onUse.persistentCalls().size(), 4u);
    EXPECT_EQ(a->onUse.persistentCalls()[0].target.get(), marker);
    EXPECT_EQ(a->onUse.persistentCalls()[1].target.get(), other);
    EXPECT_EQ(std::get<std::string>(a->onUse.persistentCalls()[1].argument), "hi");
    EXPECT_EQ(std::get<float>(a->onUse.persistentCalls()[2].argument), 2.5f);
    // A call made without an argument must come back as monostate, not as false, 0 or an empty
    // string.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(a->onUse.persistentCalls()[3].argument));
    EXPECT_EQ(a->onUse.persistentCalls()[3].target.get(), other);
    EXPECT_EQ(a->level(), 0.75f);
    EXPECT_EQ(a->spare().get(), own);

    // Writing the second world again also compares parts of the document that the checks above
    // leave out.
    EXPECT_TRUE(sameDocument(writeScene(second, second.activeSceneHandle()), written));
}

TEST(ReflectionRoundTrip, EnumsReadByNameOrNumberAndWriteByName) {
    registerSceneTestTypes();
    World world;
    // 1 is the number of a named value and 7 has no name. Both must load, and the 7 must be
    // written back unchanged so that the data is not lost.
    auto roots = readText(world, R"({"objects": [{"components": [{"type": "AllFields", "fields": {"mood": 1}}]},
                                                {"components": [{"type": "AllFields", "fields": {"mood": 7}}]}]})");
    EXPECT_EQ(need(roots[0]->getComponent<AllFields>()).mood, Mood::Angry);
    nlohmann::json written = writeScene(world, world.activeSceneHandle());
    EXPECT_EQ(written["objects"][0]["components"][0]["fields"]["mood"], "Angry");
    EXPECT_EQ(written["objects"][1]["components"][0]["fields"]["mood"], 7) << "a value with no name stays a number";
}

namespace {

struct WrongValue {
    const char* field;
    // Raw JSON text pasted into the document, so a string value brings its own escaped quotes.
    const char* value;
    const char* path; // below the field
    const char* message;
};

// Several rows sit just past a limit: 3000000000 is over the 32-bit int maximum of 2147483647, 300
// is over 255, and 1e39 is over the float maximum of about 3.4e38. In the test document id 1 is
// the object and id 2 its AllFields component, so neither is a Door. The doors row still expects
// the error for the 3 at /1, which means that the shape of the list is checked before its ids are
// resolved.
const WrongValue wrongValues[] = {
    {"flag", "1", "", "expected true or false"},
    {"count", "1.5", "", "expected a whole number"},
    {"count", "3000000000", "", "number out of range"},
    {"small", "300", "", "number out of range"},
    {"big", "\"1\"", "", "expected a whole number"},
    {"ratio", "\"x\"", "", "expected a number"},
    {"ratio", "1e39", "", "number out of range"},
    {"v3", "[0, 0, -4e38]", "/2", "number out of range"},
    {"precise", "null", "", "expected a number"},
    {"label", "5", "", "expected a string"},
    {"mood", "\"Happy\"", "", "unknown value \"Happy\""},
    {"v2", "[1, 2, 3]", "", "expected a list of 2 numbers"},
    {"v3", "[1, \"a\", 3]", "/1", "expected a number"},
    {"v4", "{\"x\": 1}", "", "expected a list of 4 numbers"},
    {"turn", "[0, 90]", "", "expected a list of 3 numbers"},
    {"tint", "\"#12345\"", "", "expected \"#RRGGBB\" or \"#RRGGBBAA\""},
    {"tint", "\"#12345G\"", "", "bad hex digit"},
    {"tint", "[1, 0]", "", "expected [r, g, b] or [r, g, b, a]"},
    {"mask", "[3, 40]", "/1", "number out of range"},
    {"mask", "true", "", "expected a whole number"},
    {"object", "5", "", "expected null or {\"ref\": id}"},
    {"object", "{\"ref\": \"1\"}", "", "expected null or {\"ref\": id}"},
    {"door", "{\"ref\": 1}", "", "id 1 is not a Door"},
    {"numbers", "[1, [2]]", "/1", "expected a whole number"},
    {"words", "\"a\"", "", "expected a list"},
    {"switches", "[true, 0]", "/1", "expected true or false"},
    {"doors", "[{\"ref\": 2}, 3]", "/1", "expected null or {\"ref\": id}"},
    {"waypoint", "[]", "", "expected an object"},
    {"waypoint", "{\"wait\": true}", "/wait", "expected a number"},
    {"waypoint", "{\"speed\": 1}", "/speed", "has no field \"speed\""},
    {"route", "[{\"point\": [0, 0]}]", "/0/point", "expected a list of 3 numbers"},
    {"onUse", "{}", "", "expected a list of event calls"},
    {"onUse", "[{\"component\": \"GameObject\", \"method\": \"SetActive\"}]", "/0", "missing \"target\""},
    {"onUse", "[{\"target\": null, \"component\": \"Nope\", \"method\": \"X\"}]", "/0/component",
     "unknown component type \"Nope\""},
    {"onUse", "[{\"target\": null, \"component\": \"GameObject\", \"method\": \"Destroy\"}]", "/0/method",
     "GameObject has no method \"Destroy\""},
    {"onUse", "[{\"target\": null, \"component\": \"Door\", \"method\": \"Open\", \"arg\": [1]}]", "/0/arg",
     "expected true, false, a number, a string or {\"ref\": id}"},
    {"onUse", "[{\"target\": null, \"component\": \"Door\", \"method\": \"Open\", \"when\": 1}]", "/0/when",
     "unknown key \"when\""},
    {"level", "\"high\"", "", "expected a number"},
    {"spare", "{\"ref\": 1}", "", "id 1 is not a Door"},
};

} // namespace

TEST(ReflectionCodecs, AWrongValueNamesTheFieldAndWhatWasExpected) {
    registerSceneTestTypes();
    for (const WrongValue& w : wrongValues) {
        SCOPED_TRACE(std::string(w.field) + " = " + w.value);
        // A new world for each row keeps the object count below independent of earlier rows.
        World world;
        std::string text = std::string(R"({"objects": [{"id": 1, "components": [{"type": "AllFields", "id": 2, "fields": {")") +
                           w.field + "\": " + w.value + "}}]}]}";
        try {
            readText(world, text);
            ADD_FAILURE() << "read without an error";
        } catch (const LoadError& e) {
            // The path joins the field name and the row's suffix: the v3 row with "/2" expects
            // /objects/0/components/0/fields/v3/2.
            EXPECT_EQ(e.path(), std::string("/objects/0/components/0/fields/") + w.field + w.path);
            EXPECT_NE(std::string(e.what()).find(w.message), std::string::npos) << e.what();
        }
        // The object was already being read when its field failed, so this shows that a refused
        // scene leaves nothing half built.
        EXPECT_EQ(world.objectCount(), 0u);
    }
}
