/*
 * Drives scene loading through a World frame by frame and checks which objects exist, what was
 * journalled and which scene is active afterwards. A plain load is only requested by the call and
 * takes effect when a step ends, so the tests step the World before they look. Async loads hand
 * back an operation that is polled between steps in the same way. The Probe journal is static and
 * shared by the whole program, so it is emptied wherever a test needs to see just the entries that
 * follow. The BuildSettings tests at the end parse small tables from text and need no World.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/data/SceneFormat.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/scene/BuildSettings.hpp"
#include "engine/scene/Content.hpp"
#include "engine/scene/World.hpp"
#include "tests/fuzz/SceneTestTypes.hpp"

using namespace engine;
using namespace scenetest;

namespace {

constexpr float frame = 1.0f / 60;

class SceneManagerTest : public ::testing::Test {
protected:
    // The journal outlives a test because it is static, so whatever an earlier test wrote has to
    // go before this one starts.
    void SetUp() override {
        registerSceneTestTypes();
        Content::setRoot(VITRAK_TEST_DATA_DIR "/content");
        Probe::journal.clear();
    }
    // Runs while `world` is still alive: the fixture's members are destroyed only after TearDown
    // has returned.
    void TearDown() override { Statics::resetAll(); }

    // Brings the World to a known start: Scenes/First active, its objects started, the journal
    // empty. A failing ASSERT in here leaves just this helper, so the calling test records the
    // failure and still runs on.
    void loadFirst() {
        SceneManager::loadScene(0);
        world.stepFrames(2, frame); // the switch, then the starts
        ASSERT_NE(world.find("FirstThing"), nullptr);
        Probe::journal.clear();
    }
    // Gives the position of the first matching entry, or the journal's size when there is none: 5
    // for a missing entry in a journal of five. An entry that is missing on the left of EXPECT_LT
    // therefore fails the check, since no index is greater than the size.
    std::size_t indexInJournal(const std::string& entry) const {
        auto it = std::find(Probe::journal.begin(), Probe::journal.end(), entry);
        return static_cast<std::size_t>(it - Probe::journal.begin());
    }

    World world;
};

} // namespace

TEST_F(SceneManagerTest, LoadSceneSwitchesAtTheEndOfTheFrame) {
    // Belongs to the scene the World has before any load, so its disappearance shows that a scene
    // which came from no file is replaced too.
    GameObject* before = world.createGameObject("BeforeAnyLoad");
    SceneManager::loadScene(0);
    EXPECT_EQ(world.find("FirstThing"), nullptr) << "nothing happens until the frame ends";
    EXPECT_EQ(world.find("BeforeAnyLoad"), before);
    world.step(frame);
    EXPECT_EQ(world.find("BeforeAnyLoad"), nullptr) << "the untitled scene went with the switch";

    Scene active = SceneManager::getActiveScene();
    EXPECT_EQ(active.buildIndex, 0);
    EXPECT_EQ(active.path, "Scenes/First");
    EXPECT_EQ(active.name, "First");
    // SceneManager and World each report the active scene's handle, and the two have to agree; the
    // loaded object must carry the same one.
    EXPECT_EQ(active.handle, world.activeSceneHandle());
    GameObject* thing = world.find("FirstThing");
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->sceneHandle(), active.handle);
    // Counting entries, not just looking for one, means that a start run twice would fail the
    // check after the next step as well.
    EXPECT_EQ(std::count(Probe::journal.begin(), Probe::journal.end(), "FirstThing.start"), 0)
        << "woken at the end of the frame, started with the next";
    world.step(frame);
    EXPECT_EQ(std::count(Probe::journal.begin(), Probe::journal.end(), "FirstThing.start"), 1);
}

TEST_F(SceneManagerTest, ASceneIsNamedByBuildIndexPathOrName) {
    // Three spellings of one build entry. Even when asked for with ".json", the scene reports its
    // path without the extension.
    const char* names[] = {"Scenes/Second", "Second", "Scenes/Second.json"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        SceneManager::loadScene(name);
        world.step(frame);
        Scene active = SceneManager::getActiveScene();
        EXPECT_EQ(active.buildIndex, 1);
        EXPECT_EQ(active.path, "Scenes/Second");
        EXPECT_NE(world.find("SecondThing"), nullptr);
    }
    // Three loads of a scene with two Probes would leave six if they piled up; two are left
    // because each switch removed the scene before it.
    EXPECT_EQ(world.findObjectsOfType<Probe>(true).size(), 2u) << "each load replaced the last";
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 4);

    SceneManager::loadScene("Scenes/Unlisted");
    world.step(frame);
    Scene unlisted = SceneManager::getActiveScene();
    EXPECT_EQ(unlisted.buildIndex, -1) << "a scene outside the build table loads by its path";
    EXPECT_EQ(unlisted.name, "Unlisted");
    EXPECT_NE(world.find("UnlistedThing"), nullptr);
}

TEST_F(SceneManagerTest, PersistentObjectsSurviveWhileTheRestIsDestroyedFirst) {
    loadFirst();
    GameObject* keeper = world.find("Keeper");
    world.dontDestroyOnLoad(keeper);
    // Made at run time, not read from the scene file, to show that such an object goes with the
    // active scene as well.
    world.createGameObject("Spawned")->addComponent<Probe>();
    int oldHandle = SceneManager::getActiveScene().handle;
    // Emptied again after the setup above, so the order checked below comes from the load alone.
    Probe::journal.clear();

    SceneManager::loadScene(1);
    world.step(frame);
    // Comparing pointers shows that it is the very same object, not one of the same name built
    // again.
    EXPECT_EQ(world.find("Keeper"), keeper);
    EXPECT_EQ(world.find("FirstThing"), nullptr);
    EXPECT_EQ(world.find("FirstChild"), nullptr);
    EXPECT_EQ(world.find("Spawned"), nullptr);
    for (const char* gone : {"FirstThing.onDestroy", "FirstChild.onDestroy", "Spawned.onDestroy"}) {
        SCOPED_TRACE(gone);
        EXPECT_LT(indexInJournal(gone), indexInJournal("SecondThing.awake")) << "the old scene goes before the new wakes";
    }
    EXPECT_EQ(std::count(Probe::journal.begin(), Probe::journal.end(), "Keeper.onDestroy"), 0);
    EXPECT_NE(SceneManager::getActiveScene().handle, oldHandle);
    EXPECT_TRUE(keeper->isPersistent());
}

TEST_F(SceneManagerTest, AFailedLoadIsLoggedAndLeavesTheSceneAsItWas) {
    loadFirst();
    Scene first = SceneManager::getActiveScene();
    // Taken once before the loop. The cases share one World, so each of them also shows that the
    // failures before it left nothing behind.
    std::size_t objects = world.objectCount();
    struct Case {
        int buildIndex;
        const char* logged;
    };
    // Three stages of failure: a file that is read but holds a wrong value, a listed scene whose
    // file does not exist, and an index outside the table of four.
    const Case cases[] = {
        {2, "Scenes/Broken.json: /objects/1/components/0/fields/speed: expected a number"},
        {3, "Scenes/Missing.json: /: no scene file at"},
        {9, "no scene with build index 9 (the build table has 4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buildIndex);
        // Made anew for each case, so a line logged by an earlier case cannot satisfy this one.
        LogCapture log;
        SceneManager::loadScene(c.buildIndex);
        world.step(frame);
        // The text after << is evaluated only when the check fails, and then the log may be empty,
        // hence the test before lines()[0].
        EXPECT_TRUE(log.contains(LogLevel::Error, c.logged)) << (log.lines().empty() ? "nothing logged" : log.lines()[0].text);
        Scene active = SceneManager::getActiveScene();
        EXPECT_EQ(active.path, first.path);
        EXPECT_EQ(active.handle, first.handle);
        EXPECT_EQ(world.activeSceneHandle(), first.handle);
        EXPECT_EQ(world.objectCount(), objects);
        EXPECT_NE(world.find("FirstThing"), nullptr);
        // An empty journal means that no old object was destroyed and no new one woken. front() is
        // reached only on failure, when there is an entry to show.
        EXPECT_TRUE(Probe::journal.empty()) << Probe::journal.front();
    }
}

TEST_F(SceneManagerTest, SceneLoadedIsRaisedOnceTheNewSceneIsAwake) {
    std::vector<std::string> heard;
    int token = 0;
    SceneManager::sceneLoaded().add(Delegate<Scene>::bind(&token, [&](Scene s) {
        // Each call adds two entries, so the comparison with exactly two at the end also proves
        // that the event was raised once.
        heard.push_back(s.name + (world.find("SecondThing") ? " with its objects" : " empty"));
        heard.push_back(Probe::journal.empty() ? "asleep" : Probe::journal.front());
    }));
    SceneManager::loadScene("Second");
    world.step(frame);
    EXPECT_EQ(heard, (std::vector<std::string>{"Second with its objects", "SecondThing.awake"}));
}

TEST_F(SceneManagerTest, AsyncLoadWithoutThreadsReadsAStagePerFrame) {
    loadFirst();
    // With no reading thread the work is done inside step(), which makes the number of frames
    // fixed and worth checking.
    SceneManager::setBackgroundLoading(false);
    auto operation = SceneManager::loadSceneAsync("Scenes/Second");
    ASSERT_NE(operation, nullptr);
    float last = operation->progress();
    int frames = 0;
    // The limit of 20 turns a load that never finishes into a failed check instead of an endless
    // loop.
    while (!operation->isDone() && frames < 20) {
        EXPECT_EQ(world.find("SecondThing"), nullptr) << "frame " << frames;
        EXPECT_NE(world.find("FirstThing"), nullptr) << "frame " << frames;
        world.step(frame);
        ++frames;
        EXPECT_GE(operation->progress(), last);
        // Progress of 1 is kept for a finished operation, so one that is still running must stay
        // below it.
        if (!operation->isDone()) {
            EXPECT_LT(operation->progress(), 1.0f);
        }
        last = operation->progress();
    }
    EXPECT_EQ(frames, 3) << "read, parse, then prefabs; the switch ends the third frame";
    ASSERT_TRUE(operation->isDone());
    EXPECT_FALSE(operation->failed()) << operation->error();
    EXPECT_EQ(operation->progress(), 1.0f);
    EXPECT_NE(world.find("SecondThing"), nullptr);
    EXPECT_EQ(world.find("FirstThing"), nullptr);
    EXPECT_EQ(SceneManager::getActiveScene().buildIndex, 1);
}

TEST_F(SceneManagerTest, AsyncLoadOnAThreadCompletesSomeFramesLater) {
    loadFirst();
    auto operation = SceneManager::loadSceneAsync(1);
    bool completedCallback = false;
    // Records what the callback saw when it ran. It stays false both if the callback never runs
    // and if it runs before the new objects exist.
    operation->onCompleted([&] { completedCallback = world.find("SecondThing") != nullptr; });
    // Must hold however quickly the thread reads: completion is reported from a step, and none has
    // run yet.
    EXPECT_FALSE(operation->isDone());
    int frames = 0;
    // The reading thread's speed is the machine's: wait for it, yielding, however long it takes (a load
    // that never completes runs into the test's time-out).
    while (!operation->isDone()) {
        EXPECT_EQ(world.find("SecondThing"), nullptr);
        world.step(frame);
        ++frames;
        if (!operation->isDone()) std::this_thread::yield();
    }
    ASSERT_TRUE(operation->isDone());
    EXPECT_GE(frames, 1);
    EXPECT_TRUE(completedCallback) << "completion is announced with the scene in place";
    EXPECT_NE(world.find("SecondThing"), nullptr);
}

TEST_F(SceneManagerTest, AFailedAsyncLoadCompletesWithItsError) {
    loadFirst();
    SceneManager::setBackgroundLoading(false);
    LogCapture log;
    auto operation = SceneManager::loadSceneAsync(2);
    // Five frames are more than the three that a good load takes without threads.
    world.stepFrames(5, frame);
    ASSERT_TRUE(operation->isDone());
    EXPECT_TRUE(operation->failed());
    EXPECT_NE(operation->error().find("Scenes/Broken.json: /objects/1/components/0/fields/speed"), std::string::npos)
        << operation->error();
    EXPECT_TRUE(log.contains(LogLevel::Error, operation->error()));
    EXPECT_EQ(SceneManager::getActiveScene().path, "Scenes/First");

    // An index outside the table needs no step: the operation comes back already done and failed,
    // and is not null.
    auto unknown = SceneManager::loadSceneAsync(42);
    EXPECT_TRUE(unknown->isDone());
    EXPECT_TRUE(unknown->failed());
}

TEST_F(SceneManagerTest, EveryBuildSceneOfTheGameIsAWellFormedSceneFile) {
    Content::setRoot(VITRAK_CONTENT_DIR);
    const BuildSettings& build = BuildSettings::get();
    // Has to be an ASSERT: `expected` holds four paths, and a longer table would make the loop
    // below read past its end.
    ASSERT_EQ(build.sceneCount(), 4);
    const char* expected[] = {"Scenes/Boot", "Scenes/MainMenu", "Scenes/BaseScene/vitrakenvironment",
                              "Scenes/BaseScene/mirrorworld"};
    for (int i = 0; i < build.sceneCount(); ++i) {
        const SceneEntry& entry = *build.scene(i);
        SCOPED_TRACE(entry.path);
        EXPECT_EQ(entry.path, expected[i]);
        std::string text;
        ASSERT_TRUE(Content::readFile(Content::path(entry.path + ".json"), text));
        // Component types belong to the game's modules; here only the file's shape is checked.
        nlohmann::json document = parseContentJson(text, entry.path + ".json");
        ReadContext ctx(entry.path + ".json");
        checkDocument(document, ctx, "a scene file");
        EXPECT_FALSE(document["objects"].empty());
    }
}

// --- the build table ---

TEST(BuildSettingsTest, NamesScenesTagsAndLayers) {
    BuildSettings build = BuildSettings::parse(nlohmann::json::parse(R"({
        "scenes": [{"index": 0, "path": "Scenes/Boot"}, {"index": 1, "path": "Scenes/Deep/Level"}],
        "tags": ["Untagged", "Player"],
        "layers": [{"index": 0, "name": "Default"}, {"index": 8, "name": "Mirror"}]})"),
                                               "build.json");
    EXPECT_EQ(build.sceneCount(), 2);
    EXPECT_EQ(build.scene(1)->name, "Level");
    // Both lookups give a pointer to the table's own entry, so finding by name and by index must
    // return the same address.
    EXPECT_EQ(build.findScene("Level"), build.scene(1));
    EXPECT_EQ(build.findScene("Scenes/Boot"), build.scene(0));
    EXPECT_EQ(build.scene(2), nullptr);
    EXPECT_TRUE(build.hasTag("Player"));
    EXPECT_FALSE(build.hasTag("Enemy"));
    EXPECT_EQ(build.layerIndex("Mirror"), 8);
    // An unnamed layer reads as "", yet "" finds no layer, so the two lookups are not inverses for
    // unnamed layers.
    EXPECT_EQ(build.layerIndex(""), -1);
    EXPECT_EQ(build.layerName(8), "Mirror");
    EXPECT_EQ(build.layerName(3), "");
}

TEST(BuildSettingsTest, AFaultyTableNamesThePlace) {
    struct Case {
        const char* text;
        const char* path;
        const char* message;
    };
    // Each text is valid JSON with one fault in the table itself. The expected path counts array
    // positions, not build indices: index 2 in second place is reported at /scenes/1/index.
    const Case cases[] = {
        {R"({"tags": []})", "/scenes", "missing \"scenes\""},
        {R"({"scenes": [], "sceneList": []})", "/sceneList", "unknown key"},
        {R"({"scenes": [{"index": 0, "path": "A"}, {"index": 2, "path": "B"}]})", "/scenes/1/index", "build index 2 at position 1"},
        {R"({"scenes": [{"index": 0, "path": "A"}, {"index": 1, "path": "A"}]})", "/scenes/1/path", "listed twice"},
        {R"({"scenes": [{"index": 0, "path": ""}]})", "/scenes/0/path", "cannot be empty"},
        {R"({"scenes": [], "layers": [{"index": 32, "name": "X"}]})", "/layers/0/index", "number out of range"},
        {R"({"scenes": [], "layers": [{"index": 3, "name": "X"}, {"index": 3, "name": "Y"}]})", "/layers/1/index",
         "layer 3 is named twice"},
        {R"({"scenes": [], "tags": ["A", 3]})", "/tags/1", "expected a string"},
        {R"({"scenes": [], "physics": [0, -9.81, 0]})", "/physics", "expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // Only a LoadError is caught below; another kind of exception leaves the test body and
            // is reported by the framework as a failure.
            BuildSettings::parse(nlohmann::json::parse(c.text), "build.json");
            ADD_FAILURE() << "parsed without an error";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.file(), "build.json");
            EXPECT_EQ(e.path(), c.path);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}
