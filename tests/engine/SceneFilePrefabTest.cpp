/*
 * Works with prefab and scene files in the test content folder, by two routes. Resources::load and
 * Resources::instantiate fetch a prefab and clone it, reporting faults by a null result and a log
 * line, while loadScene() builds a whole scene whose objects may be prefab instances with
 * overrides. The content root and Probe::journal are static, so SetUp sets both before each test,
 * and TearDown calls Statics::resetAll().
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/loader/Resources.hpp"
#include "engine/loader/SceneReader.hpp"
#include "engine/scene/Content.hpp"
#include "engine/scene/World.hpp"
#include "tests/fuzz/SceneTestTypes.hpp"

using namespace engine;
using namespace scenetest;

namespace {

class SceneFilePrefab : public ::testing::Test {
protected:
    void SetUp() override {
        registerSceneTestTypes();
        Content::setRoot(VITRAK_TEST_DATA_DIR "/content");
        Probe::journal.clear();
    }
    void TearDown() override { Statics::resetAll(); }

    // Parses before opening the batch and commits last, so hooks see a finished scene. It passes
    // no prefab source, so instances in the scene are found through the reader's default options.
    std::vector<GameObject*> loadScene(const std::string& file) {
        std::string text;
        // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void.
        // After a failed read the code goes on to parse whatever text holds.
        EXPECT_TRUE(Content::readFile(Content::path(file), text)) << file;
        nlohmann::json document = parseContentJson(text, file);
        BatchBuild batch(world);
        auto roots = SceneReader(world, file).readScene(document);
        batch.commit();
        return roots;
    }

    World world;
};

} // namespace

TEST_F(SceneFilePrefab, ResourcesLoadFindsTheFileAndKeepsIt) {
    auto prefab = Resources::load("Popups/PausePopup");
    ASSERT_NE(prefab, nullptr);
    EXPECT_EQ(prefab->path(), "Popups/PausePopup");
    EXPECT_EQ(prefab->file(), "resources/Popups/PausePopup.json");
    EXPECT_EQ(prefab->root()["name"], "PausePopup");
    // Compares the two results themselves, not their content: the second call must hand back the
    // same prefab.
    EXPECT_EQ(Resources::load("Popups/PausePopup"), prefab) << "parsed once, then cached";

    // The same folder with a slash added, so the files do not change and a different result can
    // only come from the dropped cache.
    Content::setRoot(VITRAK_TEST_DATA_DIR "/content/");
    EXPECT_NE(Resources::load("Popups/PausePopup"), prefab) << "a new content root drops the cache";
}

TEST_F(SceneFilePrefab, ResourcesLoadOfAMissingOrBrokenPrefabIsNullAndLogged) {
    struct Case {
        const char* path;
        const char* logged;
    };
    const Case cases[] = {
        {"Popups/Nothing", "no prefab \"Popups/Nothing\""},
        {"Test/Malformed", "resources/Test/Malformed.json: /objects/0: malformed JSON at line 3, column 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Made anew for each case, so a line logged for one path cannot satisfy the check for the
        // next.
        LogCapture log;
        EXPECT_EQ(Resources::load(c.path), nullptr);
        EXPECT_TRUE(log.contains(LogLevel::Error, c.logged)) << (log.lines().empty() ? "" : log.lines()[0].text);
    }
}

TEST_F(SceneFilePrefab, InstantiatingAPrefabBuildsAWokenCloneWithItsOwnReferences) {
    auto prefab = Resources::load("Popups/PausePopup");
    ASSERT_NE(prefab, nullptr);
    GameObject* parent = world.createGameObject("Canvas");
    GameObject* popup = Resources::instantiate(*prefab, &parent->transform());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->name(), "PausePopup(Clone)");
    EXPECT_EQ(popup->parentObject(), parent);
    EXPECT_EQ(popup->layer(), 5);
    // The path starts below the object it is called on, so the root's own name, which the clone
    // suffix has changed, is not part of it.
    Transform* buttonTransform = popup->transform().find("Panel/ResumeButton");
    ASSERT_NE(buttonTransform, nullptr);
    GameObject* button = &buttonTransform->gameObject();
    EXPECT_EQ(popup->getComponent<Probe>()->peerAtAwake, "Panel") << "awake ran with the prefab's references set";
    EXPECT_EQ(Probe::journal, (std::vector<std::string>{"PausePopup(Clone).awake", "PausePopup(Clone).onEnable"}));

    // The button's event list hides its own popup and opens its door: targets inside the prefab.
    button->getComponent<AllFields>()->onUse.invoke();
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(button->getComponent<Door>()->opened, 1);

    // Taken from the same prefab after the first popup was hidden and its event invoked. Its peer
    // must be its own Panel, not the first one's.
    GameObject* second = Resources::instantiate(*prefab, Vector3(1, 2, 3), Quaternion::euler(0, 90, 0));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(second->getComponent<Probe>()->peer.get(), &second->transform().find("Panel")->gameObject())
        << "each copy's references are its own";
}

TEST_F(SceneFilePrefab, APrefabWhoseContentDoesNotLoadInstantiatesToNothing) {
    // Loading accepts this file because component types are not looked up until the prefab is
    // built, so the unknown type comes up only in instantiate.
    auto prefab = Resources::load("Test/UnknownType");
    ASSERT_NE(prefab, nullptr) << "the file itself is a well-formed prefab";
    std::size_t before = world.objectCount();
    LogCapture log;
    EXPECT_EQ(Resources::instantiate(*prefab), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error,
                             "resources/Test/UnknownType.json: /objects/0/children/0/components/0/type: unknown component type"));
    // The faulty component sits on a child, so the root above it must be gone again as well.
    EXPECT_EQ(world.objectCount(), before);
}

TEST_F(SceneFilePrefab, AnInstanceInASceneTakesItsOverridesAndLendsItsPartsToTheScene) {
    auto roots = loadScene("Scenes/Second.json");
    ASSERT_EQ(roots.size(), 2u);
    GameObject& pause = *roots[1];
    EXPECT_EQ(pause.name(), "Pause") << "an instance keeps the prefab's root name unless overridden";
    EXPECT_FALSE(pause.activeSelf());
    EXPECT_EQ(pause.transform().localPosition(), Vector3(0, 2, 0));
    EXPECT_EQ(pause.layer(), 5) << "what is not overridden stays as the prefab has it";

    // Found by the overriding name; the prefab itself calls this child Panel.
    Transform* frame = pause.transform().find("Frame");
    ASSERT_NE(frame, nullptr) << "the child was renamed";
    GameObject& button = frame->find("ResumeButton")->gameObject();
    Door* door = button.getComponent<Door>();
    EXPECT_FLOAT_EQ(door->speed, 4.0f);
    // The scene gives ids to parts of the instance, and an override can use such an id just as any
    // other object in the scene can.
    EXPECT_EQ(door->twin.get(), door) << "an override may reference a part of the instance by the id the scene gave it";
    EXPECT_EQ(pause.getComponent<Probe>()->peer.get(), &frame->gameObject()) << "the prefab's own references are kept";

    // The opposite direction: an ordinary scene object refers to the instance's root and to a
    // component on it.
    Probe* outside = roots[0]->getComponent<Probe>();
    EXPECT_EQ(outside->peer.get(), &pause) << "the instance's id names its root";
    EXPECT_EQ(outside->partner.get(), pause.getComponent<Probe>());
    EXPECT_NE(pause.transform().find("Extra"), nullptr) << "children added by the scene";
    EXPECT_EQ(Probe::journal, (std::vector<std::string>{"SecondThing.awake", "SecondThing.onEnable"}))
        << "the inactive instance does not wake";
}

TEST_F(SceneFilePrefab, APrefabMayHoldAnInstanceOfAnotherWithItsOwnOverrides) {
    auto framed = Resources::load("Popups/Framed");
    ASSERT_NE(framed, nullptr);
    GameObject* copy = Resources::instantiate(*framed);
    ASSERT_NE(copy, nullptr);
    GameObject* inner = copy->childObject(0);
    // No clone suffix here: only the root of what is instantiated is renamed, and this instance is
    // a child of it.
    EXPECT_EQ(inner->name(), "PausePopup");
    EXPECT_EQ(copy->getComponent<Probe>()->peer.get(), inner);
    // The speed of 9 comes from the override stored in the outer prefab; the scene tested above
    // sets 4 on the same door, so each user of the inner prefab keeps its own value.
    EXPECT_FLOAT_EQ(inner->transform().find("Panel/ResumeButton")->gameObject().getComponent<Door>()->speed, 9.0f);
}
