// The runner's look inside objects (expect field, call, expect text, expect interactable), expect no-log,
// and relaunch, over a small world of registered test components and interface elements.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioTypes.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "engine/scene/Content.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiTypes.hpp"

using namespace engine;

namespace {

// Short scenario scripts run against a small world, and the text of the failure they raise is
// compared with the expected one. The probe component offers fields and methods of several kinds,
// which the scripts reach by the names it registers. The fixture builds the objects and interface
// elements, and each script gets a new runner but shares the test's world, so what one script
// changes the next one sees. The last test lets the runner replace the world itself, and follows
// the order of events through a journal.
class InspectProbe : public Component {
public:
    int count = 3;
    std::string label = "7";
    float speed = 0.1f;
    Ref<GameObject> target;
    std::vector<Vector3> path{{1, 2, 3}};

    void Bump() { ++count; }
    void Add(int n) { count += n; }
    void Say(const std::string& text) { label = text; }
    void Aim(Ref<GameObject> object) { target = object; }
    // Throws something other than a scenario error, to show that the runner turns it into a
    // failure that names the method and the object.
    void Jam() { throw std::runtime_error("jammed"); }

    // The order of registration is the order in which failure texts list the fields and methods,
    // so adding or moving an entry here changes the expected texts below.
    static void reflect(TypeBuilder<InspectProbe>& t) {
        t.base<Component>();
        t.field("count", &InspectProbe::count);
        t.field("label", &InspectProbe::label);
        t.field("speed", &InspectProbe::speed);
        t.field("target", &InspectProbe::target);
        t.field("path", &InspectProbe::path);
        t.method("Bump", &InspectProbe::Bump);
        t.method("Add", &InspectProbe::Add);
        t.method("Say", &InspectProbe::Say);
        t.method("Aim", &InspectProbe::Aim);
        t.method("Jam", &InspectProbe::Jam);
    }
};

struct Case {
    const char* script;
    const char* failure; // the start of the failure text after "test.scenario:1: "; empty: it passes
};

class ScenarioInspectTest : public ::testing::Test {
protected:
    // The world is a member and exists before this body runs. The component types are registered
    // here, ahead of any script that looks them up by name.
    ScenarioInspectTest() {
        Statics::resetAll();
        registerUiTypes();
        registerAudioTypes();
        TypeRegistry::add<InspectProbe>("InspectProbe");
        probe = world.createGameObject("Box")->addComponent<InspectProbe>();
        probe->target = world.createGameObject("Lamp");
        GameObject* twin = world.createGameObject("Twin");
        twin->addComponent<InspectProbe>();
        // The second probe on one object is what an index is for: InspectProbe[1].count reads this
        // 9, while the first probe keeps its 3.
        twin->addComponent<InspectProbe>()->count = 9;

        GameObject* canvas = world.createGameObject("Canvas");
        canvas->addComponent<Canvas>();
        element(canvas, "Score")->addComponent<Text>()->text = "12";
        GameObject* play = element(canvas, "PlayButton");
        play->addComponent<Image>();
        play->addComponent<Button>();
        element(play, "Label")->addComponent<Text>()->text = "PLAY";
        GameObject* off = element(canvas, "Off");
        off->addComponent<Image>();
        // Switched off by its own flag, unlike Locked below, whose own flag stays on and which is
        // blocked by the group above it. The failure texts tell the two apart.
        off->addComponent<Button>()->interactable = false;
        GameObject* panel = element(canvas, "Panel");
        panel->addComponent<CanvasGroup>()->interactable = false;
        GameObject* locked = element(panel, "Locked");
        locked->addComponent<Image>();
        locked->addComponent<Button>();
        element(panel, "Caption")->addComponent<Text>();
        // With two texts below it, Panel is ambiguous, and a script has to name one of them.
        element(panel, "Hint")->addComponent<Text>();
        world.stepFrames(1); // the layout pass tells the controls what the canvas groups allow
    }
    // The body runs before the members are destroyed, so the statics are reset while the world
    // still exists.
    ~ScenarioInspectTest() override { Statics::resetAll(); }

    GameObject* element(GameObject* parent, const std::string& name) {
        GameObject* g = world.createGameObject(name, &parent->transform());
        g->addComponent<RectTransform>();
        return g;
    }

    // Gives the failure text, or an empty string when the script passes. Only a scenario error is
    // caught; any other exception goes on to the test framework and fails the test.
    std::string run(const std::string& script) {
        ScenarioRunner runner(world);
        try {
            runner.runText(script, "test.scenario");
        } catch (const ScenarioError& e) {
            return e.what();
        }
        return {};
    }

    void check(const Case* begin, const Case* end) {
        for (const Case* c = begin; c != end; ++c) {
            std::string failure = run(c->script);
            if (*c->failure == '\0')
                EXPECT_EQ(failure, "") << c->script;
            else
                EXPECT_EQ(failure.rfind(std::string("test.scenario:1: ") + c->failure, 0), 0u)
                    << c->script << " gave: " << failure;
        }
    }
    // Takes the length from the array's type, so a table can grow without a count to keep in step.
    template <std::size_t N> void check(const Case (&cases)[N]) { check(cases, cases + N); }

    World world;
    InspectProbe* probe = nullptr;
};

} // namespace

// The cases only read, so they can stand in any order. The speed case also shows that a float
// compares at its own precision, as 0.1f widened to a double is not equal to 0.1. A reference to
// an object is compared by that object's name.
TEST_F(ScenarioInspectTest, FieldsAreReadThroughTheRegistry) {
    const Case cases[] = {
        {"expect field Box InspectProbe.count 3\n", ""},
        // A text field compares with the word as written, even one that reads as a number.
        {"expect field Box InspectProbe.label 7\n", ""},
        {"expect field Box InspectProbe.speed 0.1\n", ""},
        {"expect field Box InspectProbe.target Lamp\n", ""},
        {"expect field Box InspectProbe.path [[1,2,3]]\n", ""},
        {"expect field Twin InspectProbe[1].count 9\n", ""},
        {"expect field Box Transform.position [0,0,0]\n", ""},
        {"expect field Box InspectProbe.count 4\n", "\"Box\" InspectProbe.count is 3, expected 4"},
        {"expect field Box InspectProbe.speed 0.2\n", "\"Box\" InspectProbe.speed is 0.1, expected 0.2"},
        {"expect field Box InspectProbe.label 8\n", "\"Box\" InspectProbe.label is \"7\", expected \"8\""},
        {"expect field Box InspectProbe.target Box\n", "\"Box\" InspectProbe.target is \"Lamp\", expected \"Box\""},
        {"expect field Box InspectProbe.path [[1,2]]\n", "\"Box\" InspectProbe.path is [[1,2,3]], expected [[1,2]]"},
        {"expect field Box InspectProbe.colour 1\n",
         "InspectProbe has no field \"colour\"; its fields: count, label, speed, target, path"},
        {"expect field Box Probe.count 3\n", "no component type is registered as \"Probe\"; \"Box\" has Transform, InspectProbe"},
        {"expect field Lamp InspectProbe.count 3\n", "\"Lamp\" has no InspectProbe; its components: Transform"},
        {"expect field Twin InspectProbe[2].count 3\n", "\"Twin\" has 2 InspectProbe (counted from 0), no [2]"},
        {"expect field Box InspectProbe 3\n", "expected Component.member, got \"InspectProbe\""},
        {"expect field Box InspectProbe[x].count 3\n", "expected a whole number, got \"x\""},
        {"expect field Crate InspectProbe.count 3\n", "no object named \"Crate\""},
    };
    check(cases);
}

TEST_F(ScenarioInspectTest, MethodsAreCalledByNameWithTheArgumentTheyTake) {
    // One script on one world, so the values add up: 3, then 4 after Bump, then 9 after Add 5. The
    // prefixes text: and object: say how to read the word after them and are not part of the
    // value.
    EXPECT_EQ(run("call Box InspectProbe.Bump\nexpect field Box InspectProbe.count 4\n"
                  "call Box InspectProbe.Add 5\nexpect field Box InspectProbe.count 9\n"
                  "call Box InspectProbe.Say hello\nexpect field Box InspectProbe.label hello\n"
                  "call Box InspectProbe.Say text:12\nexpect field Box InspectProbe.label 12\n"
                  "call Box InspectProbe.Aim object:Twin\nexpect field Box InspectProbe.target Twin\n"),
              "");
    // An argument that names no object fails before the method is called, so the message is about
    // the object and not the method.
    const Case cases[] = {
        {"call Box InspectProbe.Jam\n", "InspectProbe.Jam on \"Box\" failed: jammed"},
        {"call Box InspectProbe.Open\n",
         "InspectProbe has no method \"Open\" callable by name; its methods: Bump, Add, Say, Aim, Jam"},
        {"call Box InspectProbe.Aim object:Crate\n", "no object named \"Crate\""},
        {"call Lamp InspectProbe.Bump\n", "\"Lamp\" has no InspectProbe"},
    };
    check(cases);
}

TEST_F(ScenarioInspectTest, TextsAndControls) {
    // An element without a text of its own stands for the one text below it, as with a button and
    // its label. With none or several below, the script fails instead of choosing.
    const Case cases[] = {
        {"expect text Score 12\n", ""},
        {"expect text PlayButton PLAY\n", ""}, // a button's label, below it
        {"expect text Score 13\n", "\"Score\" shows \"12\", expected \"13\""},
        {"expect text Off x\n", "\"Off\" has no text element, nor any below it"},
        {"expect text Panel x\n", "\"Panel\" has 2 text elements below it (\"Caption\", \"Hint\"); name one of them"},
        {"expect interactable PlayButton true\nexpect interactable Off false\nexpect interactable Locked false\n", ""},
        {"expect interactable Off true\n", "\"Off\" is not interactable"},
        {"expect interactable Locked true\n", "\"Locked\" is not interactable: a canvas group above it blocks it"},
        {"expect interactable PlayButton false\n", "\"PlayButton\" is interactable"},
        {"expect interactable Score true\n", "\"Score\" has no button, toggle or slider"},
        {"expect interactable PlayButton yes\n", "expected true or false, got \"yes\""},
    };
    check(cases);
}

TEST_F(ScenarioInspectTest, NoLogNamesTheLineThatHasTheText) {
    ScenarioRunner runner(world);
    // Logged from outside the script, to show that the check looks at the log as a whole and not
    // just at what the script's own commands wrote.
    Log::info("the door creaks open");
    // The search is for a piece of a line, not a whole word: "squeak" is nowhere in it, while
    // "creak" below is found inside "creaks".
    EXPECT_NO_THROW(runner.runText("expect no-log squeak\n", "test.scenario"));
    try {
        runner.runText("expect no-log creak\n", "test.scenario");
        // Reached only when nothing was thrown; without it, a check that missed the line would
        // pass unnoticed.
        ADD_FAILURE() << "the line was logged";
    } catch (const ScenarioError& e) {
        EXPECT_STREQ(e.what(), "test.scenario:1: a log line contains \"creak\": the door creaks open");
    }
}

namespace {
// Shared by the hooks, the kept actions and the probe, so that one list shows their order relative
// to each other.
std::vector<std::string> launchJournal;

// Notes the tear-down hooks a relaunch must not run.
class TearDownProbe : public Component {
public:
    void onDisable() override { launchJournal.push_back("onDisable"); }
    void onDestroy() override { launchJournal.push_back("onDestroy"); }
};
} // namespace

// First a runner without a relauncher must refuse. Then one with a relauncher goes through two
// relaunches in one script, which shows that kept actions are repeated each time and not used up
// by the first.
TEST_F(ScenarioInspectTest, RelaunchRunsOnTheFrontEndsNewWorld) {
    {
        ScenarioRunner runner(world);
        try {
            runner.runText("relaunch\n", "test.scenario");
            ADD_FAILURE() << "no relauncher";
        } catch (const ScenarioError& e) {
            EXPECT_STREQ(e.what(), "test.scenario:1: this front end cannot relaunch the game");
        }
    }
    // A content folder whose first scene holds one object.
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("vitrak-relaunch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Scenes");
    // The scene's path is written without its extension. Each stream is a temporary that closes at
    // the end of its statement, so the files are complete before any world reads them.
    std::ofstream(root / "build.json") << R"({"scenes": [{"index": 0, "path": "Scenes/Start"}]})";
    std::ofstream(root / "Scenes/Start.json") << R"({"version": 1, "objects": [{"id": 1, "name": "Fresh"}]})";

    launchJournal.clear();
    // The hook belongs to the runner class and not to one runner, so it captures nothing and
    // touches only the global journal.
    ScenarioRunner::addLaunchHook([] { launchJournal.push_back("launch hook"); });
    ScenarioRunner::addCommand("keep", {"WORD — kept across a relaunch", 1, 1, [](ScenarioRunner& r, const ScenarioRunner::Args& a) {
                                            // The word is copied into the kept action, which runs
                                            // after later relaunches, when the command's arguments
                                            // may be gone.
                                            r.keepAcrossRelaunch([word = a[0]] { launchJournal.push_back("kept " + word); });
                                        }});
    // A reference into the first world. It has to read as empty once that world is killed, though
    // the probe's tear-down hooks are not run.
    Ref<TearDownProbe> probeOfTheKilledGame(world.find("Box")->addComponent<TearDownProbe>());
    std::unique_ptr<World> next;
    ScenarioRunner runner(world);
    // The old world goes first, then the statics, and the content root is set again after that
    // reset and before the new world is made. On the first relaunch there is no earlier world
    // here, and the reset of the pointer does nothing.
    runner.setRelauncher([&]() -> World& {
        launchJournal.push_back("relauncher");
        next.reset();
        Statics::resetAll();
        Content::setRoot(root.string());
        next = std::make_unique<World>();
        return *next;
    });
    // Shows that Fresh is not in the first world, so finding it later proves that the script moved
    // on to the new one.
    EXPECT_EQ(run("expect missing Fresh\n"), "");
    // The run just above starts a script too and leaves its launch hook in the journal, so the
    // journal is emptied again.
    launchJournal.clear();
    // The lines after a relaunch work on the new world: scene 0 is loaded, Fresh is there and Box
    // is gone. The final relaunch has no lines after it, and its effect is read from the journal.
    EXPECT_NO_THROW(runner.runText("expect active Box\nkeep a\nkeep b\nrelaunch\nexpect scene 0\nexpect active Fresh\n"
                                   "expect missing Box\nrelaunch\n",
                                   "test.scenario"));
    // After two relaunches the runner must hold the second new world, not the fixture's and not
    // the one in between.
    EXPECT_EQ(&runner.world(), next.get());
    // A kill runs nothing of the game; what the script set of the game's surroundings is set again, in
    // order, after each relaunch and before the launch hooks.
    EXPECT_EQ(launchJournal, (std::vector<std::string>{"launch hook", "relauncher", "kept a", "kept b", "launch hook",
                                                       "relauncher", "kept a", "kept b", "launch hook"}));
    EXPECT_FALSE(probeOfTheKilledGame);
    // The fixture's world object itself lives on, but the relaunch has emptied it.
    EXPECT_EQ(world.objectCount(), 0u);
    next.reset();
    std::filesystem::remove_all(root);
}
