/*
 * Exercises the animator from its JSON controller format up to controllers read from files. The
 * format tests parse text and check the error's place and wording, and the track test samples keys
 * directly. The playing tests put an Animator on a door with a Hinge child, set parameters, step
 * the world by whole frames and then check the state, the hinge's yaw or the frame numbers an
 * EventLog noted. The fixture registers the component types before any animator is made and resets
 * the engine's statics afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/AnimationTypes.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorControllerCache.hpp"
#include "engine/anim/AnimatorSystem.hpp"
#include "engine/anim/Tintable.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Content.hpp"
#include "engine/scene/World.hpp"

using namespace engine;

namespace {

// Notes every animation event it receives as "name@frame" (and the argument, when there is one).
class EventLog : public Component {
public:
    // A clip's events name their functions by these strings, so an event reaches this component
    // only through a method listed here under the same name.
    static void reflect(TypeBuilder<EventLog>& t) {
        t.base<Component>();
        t.method("Begin", &EventLog::Begin);
        t.method("Hit", &EventLog::Hit);
        t.method("End", &EventLog::End);
        t.method("Count", &EventLog::Count);
        t.method("HideSelf", &EventLog::HideSelf);
    }
    std::vector<std::string> calls;
    std::vector<int> counts;
    void Begin() { note("Begin"); }
    void Hit() { note("Hit"); }
    void End() { note("End"); }
    // Keeps its argument apart from the call note, so a test can check that an event's "arg"
    // arrived as a number.
    void Count(int n) {
        note("Count");
        counts.push_back(n);
    }
    // Notes the call before switching the object off, so the call is on record even though the
    // object goes inactive in the middle of the frame's events.
    void HideSelf() {
        note("HideSelf");
        gameObject().setActive(false);
    }

private:
    // The frame number lets a test pin the exact frame an event fired on: "Hit@30" is the
    // thirtieth frame.
    void note(const char* what) { calls.push_back(std::string(what) + "@" + std::to_string(Time::frameCount())); }
};

// An interface graphic as far as the animator is concerned.
class Swatch : public Component, public Tintable {
public:
    // Starts white; tests set it first when they need to see which channels a track leaves alone.
    Color tint = Color::white();
    Color color() const override { return tint; }
    void setColor(Color c) override { tint = c; }
};

AnimatorControllerPtr parse(const std::string& text) { return AnimatorController::parseText(text, "test.json"); }

// A door: "open" swings the hinge child to 90 degrees; closing swings it back.
const char* const kDoor = R"({
  "parameters": [{"name": "open", "type": "bool"}, {"name": "knock", "type": "trigger"},
                 {"name": "walk", "type": "int", "default": 0}, {"name": "speed", "type": "float", "default": 0.5}],
  "clips": {
    "Closed": {"tracks": [{"path": "Hinge", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}]}]},
    "Opening": {"length": 1, "tracks": [{"path": "Hinge", "property": "rotation",
                "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]}]},
    "Closing": {"length": 1, "tracks": [{"path": "Hinge", "property": "rotation",
                "keys": [{"time": 0, "value": [0, 90, 0]}, {"time": 1, "value": [0, 0, 0]}]}]},
    "Rattle": {"length": 0.5}
  },
  "states": [{"name": "Closed", "clip": "Closed"}, {"name": "Opening", "clip": "Opening"},
             {"name": "Closing", "clip": "Closing"}, {"name": "Rattle", "clip": "Rattle"}],
  "transitions": [
    {"from": "any", "to": "Rattle", "conditions": [{"parameter": "knock"}]},
    {"from": "Rattle", "to": "Closed", "exitTime": 1},
    {"from": "Closed", "to": "Opening", "conditions": [{"parameter": "open"}]},
    {"from": "Opening", "to": "Closing", "conditions": [{"parameter": "open", "mode": "false"}]},
    {"from": "Closing", "to": "Opening", "conditions": [{"parameter": "open", "mode": "true"}]}
  ]
})";

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration comes first: the file tests add the animator by its type name, and clip
        // events find EventLog's methods through its reflected type.
        registerAnimationTypes();
        TypeRegistry::add<EventLog>("AnimatorTestEventLog");
        door = world.createGameObject("door");
        // The object's name must match the "Hinge" path in the clips, which are resolved by child
        // name below the animator.
        hinge = world.createGameObject("Hinge", &door->transform());
    }
    // The destructor body runs before the members are destroyed, so the world still exists while
    // the statics are reset.
    ~AnimatorTest() override { Statics::resetAll(); }

    // An animator on the door with the controller, enabled at once.
    Animator* animate(const std::string& json) {
        auto* a = door->addComponent<Animator>();
        // The door is already active, so the animator is enabled before it has a controller.
        // Setting one must start the entry state at once, without waiting for a frame.
        a->setController(parse(json));
        return a;
    }
    float hingeYaw() const { return hinge->transform().localEulerAngles().y; }
    // Steps n frames of 1/fps seconds each, so at the default rate 30 frames are half a second, or
    // 45 degrees of the hinge's one-second swing.
    void frames(int n, int fps = 60) { world.stepFrames(n, 1.0f / static_cast<float>(fps)); }

    World world;
    GameObject* door = nullptr;
    GameObject* hinge = nullptr;
};

} // namespace

// --- the file format ---

TEST(AnimatorControllerFormatTest, BadInputNamesTheFileAndThePlace) {
    struct Case {
        const char* json;
        const char* path;
        const char* message;
    };
    // The smallest valid body. Each case built on it adds a single fault, so the error can only
    // come from the added part.
    const std::string state = R"("states": [{"name": "A"}])";
    auto with = [&](const std::string& body) { return "{" + body + "}"; };
    // Each entry pairs the text to parse with the place and part of the message expected. Places
    // count array items from 0, so "/states/1/name" is the second state's name, and an empty place
    // stands for the document as a whole.
    const std::vector<std::pair<std::string, Case>> cases = {
        {with(state + R"(, "bogus": 1)"), {"", "/bogus", "unknown key"}},
        {"{\"states\": [}", {"", "", "not valid JSON"}},
        {"[]", {"", "", "expected a controller"}},
        {"{}", {"", "", "missing \"states\""}},
        {R"({"states": []})", {"", "/states", "at least one state"}},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", {"", "/states/1/name", "second state"}},
        {R"({"states": [{"name": "A", "clip": "Nope"}]})", {"", "/states/0/clip", "no clip \"Nope\""}},
        {R"({"states": [{"name": "A", "speed": -1}]})", {"", "/states/0/speed", "from 0"}},
        {with(state + R"(, "entry": "B")"), {"", "/entry", "no state \"B\""}},
        {with(state + R"(, "transitions": [{"from": "A", "to": "B", "exitTime": 1}])"),
         {"", "/transitions/0/to", "no state \"B\""}},
        {with(state + R"(, "transitions": [{"from": "A", "to": "A"}])"),
         {"", "/transitions/0", "needs a condition or an \"exitTime\""}},
        {with(state + R"(, "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "x"}]}])"),
         {"", "/transitions/0/conditions/0/parameter", "no parameter \"x\""}},
        {with(state + R"(, "parameters": [{"name": "n", "type": "int"}],
               "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "n"}]}])"),
         {"", "/transitions/0/conditions/0", "needs a \"mode\""}},
        {with(state + R"(, "parameters": [{"name": "b", "type": "bool"}],
               "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "b", "value": 1}]}])"),
         {"", "/transitions/0/conditions/0/value", "takes no \"value\""}},
        {with(state + R"(, "parameters": [{"name": "f", "type": "float"}],
               "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "f", "mode": "equals", "value": 1}]}])"),
         {"", "/transitions/0/conditions/0/mode", "unknown mode \"equals\""}},
        {with(state + R"(, "parameters": [{"name": "t", "type": "trigger", "default": true}])"),
         {"", "/parameters/0/default", "no default"}},
        {with(state + R"(, "parameters": [{"name": "t", "type": "number"}])"),
         {"", "/parameters/0/type", "unknown parameter type \"number\""}},
        {with(state + R"(, "clips": {"C": {"tracks": [{"property": "wobble", "keys": [{"time": 0, "value": 1}]}]}})"),
         {"", "/clips/C/tracks/0/property", "unknown property \"wobble\""}},
        {with(state + R"(, "clips": {"C": {"tracks": [{"property": "position", "keys": []}]}})"),
         {"", "/clips/C/tracks/0/keys", "at least one key"}},
        {with(state + R"(, "clips": {"C": {"tracks": [{"property": "position", "keys": [{"time": 0, "value": [1, 2]}]}]}})"),
         {"", "/clips/C/tracks/0/keys/0/value", "3 numbers"}},
        {with(state + R"(, "clips": {"C": {"tracks": [{"property": "active",
               "keys": [{"time": 1, "value": true}, {"time": 0.5, "value": false}]}]}})"),
         {"", "/clips/C/tracks/0/keys/1/time", "time order"}},
        {with(state + R"(, "clips": {"C": {"length": 1, "events": [{"time": 2, "function": "F"}]}})"),
         {"", "/clips/C/length", "has a key or event at 2"}},
        {with(state + R"(, "clips": {"C": {"events": [{"time": 0, "function": "F", "arg": [1]}]}})"),
         {"", "/clips/C/events/0/arg", "bool, number or string"}},
        {with(state + R"(, "clips": {"C": {"loop": true}})"), {"", "/clips/C", "looping clip needs a length"}},
    };
    for (const auto& [text, c] : cases) {
        SCOPED_TRACE(text);
        try {
            parse(text);
            // Reached only when the broken text was accepted.
            ADD_FAILURE() << "read without an error";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.file(), "test.json");
            // The place must match exactly, while the message only has to contain the expected
            // words, so the wording around them can change freely.
            EXPECT_EQ(e.path(), c.path);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Damaged files (a character lost anywhere, a number out of every range) either still read or fail
// with a LoadError; nothing else escapes and nothing crashes.
TEST(AnimatorControllerFormatTest, DamagedFilesFailCleanly) {
    const std::string door = kDoor;
    // 1e999 is beyond the range of a double. The other three put a number, an object or an array
    // where another type of value belongs.
    std::vector<std::string> damaged = {R"({"states": [{"name": "A", "speed": 1e999}]})",
                                        R"({"states": [{"name": "A"}], "entry": 12})",
                                        R"({"states": [{"name": "A"}], "transitions": {"from": "A"}})",
                                        R"({"states": [{"name": "A"}], "clips": []})"};
    // Makes one damaged copy for each character of the door file, with that character left out.
    // Dropping a space may leave a valid file, so a copy that parses is no failure.
    for (size_t i = 0; i < door.size(); ++i) damaged.push_back(door.substr(0, i) + door.substr(i + 1));
    int failed = 0;
    for (const std::string& text : damaged) {
        try {
            parse(text);
        } catch (const LoadError& e) {
            ++failed;
            EXPECT_EQ(e.file(), "test.json");
        } catch (const std::exception& e) {
            // Handlers are tried in order, so only an exception that is not a LoadError gets here,
            // such as one from the JSON library that was not translated.
            ADD_FAILURE() << "escaped: " << e.what() << "\n" << text;
        }
    }
    // The four texts written by hand cannot reach this alone; at least one of the shortened door
    // files must be refused too.
    EXPECT_GT(failed, 4);
}

TEST(AnimatorControllerFormatTest, ReadsDefaultsOrderAndLength) {
    auto c = parse(R"({
      "parameters": [{"name": "walk", "type": "int", "default": 2}],
      "clips": {"Bob": {"loop": true, "tracks": [{"property": "position", "interpolation": "smooth",
                 "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.8, "value": [0, 1, 0]}]}],
                 "events": [{"time": 0.6, "function": "B"}, {"time": 0.2, "function": "A", "arg": "x"}]}},
      "states": [{"name": "Idle"}, {"name": "Walk", "clip": "Bob", "speed": 2}],
      "entry": "Walk"
    })");
    ASSERT_EQ(c->clips.size(), 1u);
    const AnimationClip& bob = c->clips[0];
    // The last key is at 0.8 and the last event at 0.6, so the clip is 0.8 s long.
    EXPECT_FLOAT_EQ(bob.length, 0.8f) << "the length defaults to the last key or event";
    ASSERT_EQ(bob.events.size(), 2u);
    // The file lists the event at 0.6 before the one at 0.2, so reading has to sort them.
    EXPECT_EQ(bob.events[0].function, "A") << "events are kept in time order";
    EXPECT_EQ(std::get<std::string>(bob.events[0].arg), "x");
    // Named by "entry", so the second state is used rather than the first.
    EXPECT_EQ(c->entryState, 1);
    // A state without a clip is valid and gives a null clip, which callers of clipOf must allow
    // for.
    EXPECT_EQ(c->clipOf(0), nullptr);
    EXPECT_EQ(c->clipOf(1), &bob);
    EXPECT_EQ(c->parameters[0].defaultValue, 2.0);
}

TEST(AnimationTrackTest, SamplesByInterpolation) {
    struct Case {
        Interpolation interpolation;
        AnimatedProperty property;
        float time;
        float expected;
    };
    // Before the first key and after the last, the end values hold: 2 at -1 s and 8 at 3 s. Linear
    // at 0.5 is halfway from 2 to 4, so 3. Smooth eases with 3t² - 2t³, which at t = 0.25 is
    // 0.1875 - 0.03125 = 0.15625 of the way.
    const Case cases[] = {
        {Interpolation::Linear, AnimatedProperty::Position, -1.0f, 2.0f},
        {Interpolation::Linear, AnimatedProperty::Position, 0.5f, 3.0f},
        {Interpolation::Linear, AnimatedProperty::Position, 1.5f, 6.0f}, // after the jump at 1
        {Interpolation::Linear, AnimatedProperty::Position, 3.0f, 8.0f},
        {Interpolation::Step, AnimatedProperty::Position, 0.99f, 2.0f},
        {Interpolation::Step, AnimatedProperty::Position, 1.0f, 5.0f},
        {Interpolation::Smooth, AnimatedProperty::Position, 0.25f, 2.0f + 2.0f * 0.15625f},
        {Interpolation::Linear, AnimatedProperty::Active, 0.5f, 2.0f}, // active never blends
    };
    for (const Case& c : cases) {
        AnimationTrack track;
        track.property = c.property;
        track.interpolation = c.interpolation;
        // Two keys share time 1 to make a jump from 4 to 5. At exactly 1 the later key counts,
        // which the step case at 1.0 expects as 5, and at 1.5 the blend runs from 5 to 7, giving
        // 6.
        track.keys = {{0.0f, {2, 0, 0, 0}}, {1.0f, {4, 0, 0, 0}}, {1.0f, {5, 0, 0, 0}}, {2.0f, {7, 0, 0, 0}},
                      {2.5f, {8, 0, 0, 0}}};
        EXPECT_NEAR(track.sample(c.time).x, c.expected, 1e-5f)
            << "interpolation " << static_cast<int>(c.interpolation) << " at " << c.time;
    }
}

// --- playing ---

TEST_F(AnimatorTest, EnablingPlaysTheEntryStateAndBoolsDriveTransitions) {
    Animator* a = animate(kDoor);
    // The door file has no "entry", so its first state is played.
    EXPECT_EQ(a->currentState(), "Closed");
    frames(10);
    EXPECT_EQ(a->currentState(), "Closed");
    a->setBool("open", true);
    // The frame that takes the transition also advances the new clip: 30 frames at 1.5 degrees
    // each give exactly 45.
    frames(30);
    EXPECT_EQ(a->currentState(), "Opening");
    EXPECT_NEAR(hingeYaw(), 45.0f, 0.01f) << "the child named by the track's path turns";
    // 70 frames in all, ten more than the clip lasts.
    frames(40);
    EXPECT_NEAR(hingeYaw(), 90.0f, 0.01f) << "a clip that does not loop holds its last pose";
    a->setBool("open", false);
    // Closing starts from its own first key at 90 degrees and loses 1.5 a frame: 90 - 15 * 1.5 =
    // 67.5.
    frames(15);
    EXPECT_EQ(a->currentState(), "Closing");
    EXPECT_NEAR(hingeYaw(), 67.5f, 0.01f);
}

TEST_F(AnimatorTest, TriggerFromAnyStateIsUsedUpAndExitTimeReturns) {
    Animator* a = animate(kDoor);
    frames(1);
    a->setTrigger("knock");
    // A trigger that is set but not yet used reads as true through getBool.
    EXPECT_TRUE(a->getBool("knock"));
    frames(1);
    EXPECT_EQ(a->currentState(), "Rattle");
    EXPECT_FALSE(a->getBool("knock")) << "taking the transition uses the trigger up";
    // With the frame that entered Rattle this makes 30 frames, exactly the clip's 0.5 s. The exit
    // time is only found reached on the frame after, which is why one more frame is needed to
    // return to Closed.
    frames(29);
    EXPECT_EQ(a->currentState(), "Rattle") << "0.5 s clip: the playhead has just reached its end";
    frames(1);
    EXPECT_EQ(a->currentState(), "Closed");
}

TEST_F(AnimatorTest, IntegerAndFloatConditions) {
    Animator* a = animate(R"({
      "parameters": [{"name": "walk", "type": "int"}, {"name": "fear", "type": "float"}],
      "states": [{"name": "Idle"}, {"name": "Walk"}, {"name": "Panic"}],
      "transitions": [
        {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "walk", "mode": "greater", "value": 0}]},
        {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "walk", "mode": "equals", "value": 0}]},
        {"from": "any", "to": "Panic", "conditions": [{"parameter": "fear", "mode": "greater", "value": 0.75},
                                                      {"parameter": "walk", "mode": "notEquals", "value": 0}]}
      ]})");
    struct Step {
        int walk;
        float fear;
        const char* state;
    };
    // Step four has enough fear but walk is 0, so Panic stays out of reach: a transition needs all
    // its conditions. In step five both the move to Walk and the one to Panic hold, and the frame
    // must end in Panic although Walk is listed first.
    const Step steps[] = {{0, 0.0f, "Idle"}, {1, 0.0f, "Walk"}, {0, 0.0f, "Idle"}, {0, 0.9f, "Idle"}, {2, 0.9f, "Panic"}};
    for (const Step& s : steps) {
        a->setInteger("walk", s.walk);
        a->setFloat("fear", s.fear);
        frames(1);
        EXPECT_EQ(a->currentState(), s.state) << "walk " << s.walk << ", fear " << s.fear;
    }
    EXPECT_EQ(a->getInteger("walk"), 2);
    EXPECT_FLOAT_EQ(a->getFloat("fear"), 0.9f);
}

// At 16 frames per second the steps are exact, so frames end precisely on event times; at 50 the
// float steps add up to a hair short of them.
TEST_F(AnimatorTest, EventsFireOnceAtTheirTimeAtCommonFrameRates) {
    const std::string clip = R"({
      "clips": {"Ripple": {"length": 1, "events": [{"time": 0, "function": "Begin"}, {"time": 0.5, "function": "Hit"},
                                                   {"time": 1, "function": "End"}]}},
      "states": [{"name": "Play", "clip": "Ripple"}]})";
    for (int fps : {60, 50, 30, 16}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        // A fresh world for each rate, because the expected frame numbers count from its first
        // frame.
        World w;
        GameObject* g = w.createGameObject("ripple");
        auto* log = g->addComponent<EventLog>();
        g->addComponent<Animator>()->setController(parse(clip));
        // Three seconds for a one-second clip, so an event that fired again after the end would
        // show up in the log.
        w.stepFrames(3 * fps, 1.0f / static_cast<float>(fps));
        // The middle event falls on frame 30, 25, 15 or 8 and the last on 60, 50, 30 or 16. At 50
        // frames per second the summed time may be slightly under the mark, and the event must
        // still not slip to the next frame.
        const std::vector<std::string> expected = {"Begin@1", "Hit@" + std::to_string(fps / 2),
                                                   "End@" + std::to_string(fps)};
        EXPECT_EQ(log->calls, expected);
    }
}

TEST_F(AnimatorTest, LoopingClipFiresEachEventOncePerPass) {
    auto* log = door->addComponent<EventLog>();
    animate(R"({
      "clips": {"Bob": {"length": 0.5, "loop": true,
                "events": [{"time": 0, "function": "Begin"}, {"time": 0.25, "function": "Count", "arg": 4}]}},
      "states": [{"name": "Walk", "clip": "Bob"}]})");
    frames(60);
    // A pass is 30 frames. Frame 30 ends the first pass and begins the second, so the event at
    // time 0 fires there, and again at 60, once for each wrap.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Begin@1", "Count@15", "Begin@30", "Count@45", "Begin@60"}));
    EXPECT_EQ(log->counts, (std::vector<int>{4, 4}));
}

TEST_F(AnimatorTest, AnEventThatSwitchesTheObjectOffEndsTheFrameSafely) {
    auto* log = door->addComponent<EventLog>();
    Animator* a = animate(R"({
      "clips": {"Fade": {"length": 1, "events": [{"time": 0.5, "function": "HideSelf"},
                                                 {"time": 0.5, "function": "End"}]}},
      "states": [{"name": "Play", "clip": "Fade"}]})");
    frames(40);
    // "End" sits at the same time but after HideSelf, so it must not be called once the object is
    // off, and the ten frames that follow add nothing.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"HideSelf@30"}));
    EXPECT_EQ(a->currentState(), "");
    door->setActive(true);
    // The clip runs from 0 again and reaches 0.5 s after 30 frames: 40 + 30 = frame 70.
    frames(30);
    EXPECT_EQ(log->calls.back(), "HideSelf@70") << "enabled again, it plays the entry state from the start";
}

TEST_F(AnimatorTest, ActiveColourAndAlphaTracks) {
    GameObject* glow = world.createGameObject("Glow", &hinge->transform());
    auto* swatch = glow->addComponent<Swatch>();
    // Distinct values in each channel, so a track that wrote more than the alpha would be noticed.
    swatch->tint = Color(0.2f, 0.4f, 0.6f, 1.0f);
    GameObject* label = world.createGameObject("Label", &door->transform());
    auto* text = label->addComponent<Swatch>();
    animate(R"({
      "clips": {"Show": {"length": 1, "tracks": [
        {"path": "Hinge/Glow", "property": "alpha", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]},
        {"path": "Label", "property": "color", "keys": [{"time": 0, "value": "#FF000080"}, {"time": 1, "value": [0, 0, 1, 1]}]},
        {"path": "Hinge", "property": "active", "keys": [{"time": 0, "value": true}, {"time": 0.75, "value": false}]}
      ]}},
      "states": [{"name": "Show", "clip": "Show"}]})");
    // Half a second in, each blended value is midway between its two keys. Red goes from 1 to 0,
    // so 0.5; the label's alpha starts at hex 80, which is 128/255, and ends at 1, so about 0.751.
    frames(30);
    EXPECT_NEAR(swatch->tint.a, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(swatch->tint.b, 0.6f) << "an alpha track leaves the colour alone";
    EXPECT_NEAR(text->tint.r, 0.5f, 1e-4f);
    EXPECT_NEAR(text->tint.a, (128.0f / 255.0f + 1.0f) / 2.0f, 1e-4f);
    EXPECT_TRUE(hinge->activeSelf());
    // 45 frames are exactly 0.75 s, the time of the key that switches the hinge off.
    frames(15);
    EXPECT_FALSE(hinge->activeSelf());
}

TEST_F(AnimatorTest, ZeroTimeScaleFreezesItUnlessItRunsOnRealTime) {
    Animator* a = animate(kDoor);
    a->setBool("open", true);
    frames(15);
    const float yaw = hingeYaw();
    // The clock stops with the door 22.5 degrees open. Clearing "open" now leaves a transition
    // waiting, which shows whether conditions are still being looked at.
    world.time().timeScale = 0.0f;
    a->setBool("open", false);
    frames(30);
    EXPECT_EQ(a->currentState(), "Opening") << "no transitions while time stands still";
    // Compared exactly, since the playhead must not move at all.
    EXPECT_EQ(hingeYaw(), yaw);
    // The time scale is still 0, so only the switch to real time can let the waiting transition
    // through.
    a->unscaledTime = true;
    frames(30);
    EXPECT_EQ(a->currentState(), "Closing");
}

TEST_F(AnimatorTest, DisablingResetsParametersAndEnablingRestartsTheEntryState) {
    Animator* a = animate(kDoor);
    a->setBool("open", true);
    a->setInteger("walk", 3);
    frames(30);
    a->setEnabled(false);
    // A disabled animator plays nothing and reports an empty state name.
    EXPECT_EQ(a->currentState(), "");
    EXPECT_FALSE(a->getBool("open"));
    EXPECT_EQ(a->getInteger("walk"), 0);
    EXPECT_FLOAT_EQ(a->getFloat("speed"), 0.5f) << "back to the file's default";
    frames(10);
    EXPECT_NEAR(hingeYaw(), 45.0f, 0.01f) << "a disabled animator leaves the pose alone";
    a->setEnabled(true);
    // No frame has been stepped since enabling, so the entry state must start within the call
    // itself.
    EXPECT_EQ(a->currentState(), "Closed");
    // Going off and on must leave the animator in the system once; a second entry would make it
    // advance twice a frame.
    EXPECT_EQ(world.system<AnimatorSystem>().count(), 1u);
}

TEST_F(AnimatorTest, UnknownParametersAndWrongTypesAreWarnedAboutAndIgnored) {
    Animator* a = animate(kDoor);
    // Created after the controller is in place, so it holds only what the four calls below log.
    LogCapture log;
    a->setBool("opne", true);
    a->setInteger("open", 1);
    a->setTrigger("open");
    a->play("Ajar");
    EXPECT_TRUE(log.contains(LogLevel::Warning, "no parameter \"opne\""));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "\"open\" is a bool, not an int"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "\"open\" is a bool, not a trigger"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "no state \"Ajar\""));
    // Neither the integer nor the trigger written to "open" may change the bool. Had one got
    // through, the frames below would take the door to Opening.
    EXPECT_FALSE(a->getBool("open"));
    frames(5);
    EXPECT_EQ(a->currentState(), "Closed");
}

TEST_F(AnimatorTest, PlayJumpsToAStateByName) {
    Animator* a = animate(kDoor);
    frames(2);
    // Called through the reflected name, as an event would do it. No transition leads from Closed
    // to Closing, so only Play can get there.
    ASSERT_TRUE(a->callMethod("Play", std::string("Closing")));
    frames(30);
    EXPECT_EQ(a->currentState(), "Closing");
    // 30 of the clip's 60 frames, counting from the start of Closing: half the length, and the
    // hinge halfway from 90 to 0.
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(hingeYaw(), 45.0f, 0.01f);
}

TEST_F(AnimatorTest, MissingChildrenAndColourTargetsAreWarnedAboutOnce) {
    // Capturing starts before the animator exists, because the warnings may already come when the
    // controller is set.
    LogCapture log;
    Animator* a = animate(R"({
      "clips": {"C": {"length": 1, "tracks": [
        {"path": "Nowhere", "property": "position", "keys": [{"time": 0, "value": [0, 1, 0]}]},
        {"path": "Hinge", "property": "color", "keys": [{"time": 0, "value": [1, 0, 0]}]}]}},
      "states": [{"name": "A", "clip": "C"}]})");
    frames(5);
    // Restarting the entry state uses the same two tracks again, and must not repeat their
    // warnings.
    a->setEnabled(false);
    a->setEnabled(true);
    frames(5);
    int warnings = 0;
    for (const LogLine& line : log.lines()) warnings += line.level == LogLevel::Warning ? 1 : 0;
    // One for each faulty track, over ten frames and two starts.
    EXPECT_EQ(warnings, 2);
    EXPECT_TRUE(log.contains("\"Nowhere\", which is not a child"));
    EXPECT_TRUE(log.contains("\"Hinge\", which has nothing to colour"));
}

// --- controllers from files, as scenes name them ---

class AnimatorFileTest : public AnimatorTest {
protected:
    void SetUp() override {
        // The base fixture goes first: it registers the types and makes the door that fromScene
        // uses.
        AnimatorTest::SetUp();
        // One folder per process: CTest runs these cases side by side.
        folder = std::filesystem::path(::testing::TempDir()) / ("vitrak-animator-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "animations");
        // Controllers are named relative to this root, so "animations/door.json" finds what write
        // puts in the folder.
        Content::setRoot(folder.string());
    }
    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the whole text is
        // on disk before anything reads it.
        std::ofstream(folder / "animations" / name) << text;
    }
    // As a scene file would make it: the type by name, then its fields.
    Animator* fromScene(const std::string& controllerPath) {
        // Switched off while the component is added, so the animator is not enabled until its
        // controller field has been read.
        door->setActive(false);
        auto* a = dynamic_cast<Animator*>(door->addComponent("Animator"));
        ReadContext ctx("house.scene");
        a->typeInfo()->readFields(a, nlohmann::json{{"controller", controllerPath}}, ctx);
        door->setActive(true);
        return a;
    }
    std::filesystem::path folder;
};

TEST_F(AnimatorFileTest, ControllerIsReadByPathUnderTheContentRootAndShared) {
    write("door.json", kDoor);
    Animator* a = fromScene("animations/door.json");
    EXPECT_EQ(a->currentState(), "Closed");
    a->setBool("open", true);
    frames(60);
    EXPECT_NEAR(hingeYaw(), 90.0f, 0.01f);
    // Loading the same path again must give the very object the animator uses, not a second copy.
    EXPECT_EQ(AnimatorControllerCache::load("animations/door.json").get(), a->controllerData());
}

TEST_F(AnimatorFileTest, ControllerNamedAfterEnablingIsReadByTheFirstCallThatNeedsIt) {
    write("door.json", kDoor);
    auto* a = door->addComponent<Animator>();
    frames(2);
    // With no controller named the enabled animator stays without a state, and stepping frames is
    // harmless.
    EXPECT_EQ(a->currentState(), "");
    a->controller = "animations/door.json";
    // The animator was enabled before the path was set, so this call has to read the file before
    // it can find the state.
    a->play("Closing");
    frames(30);
    EXPECT_EQ(a->currentState(), "Closing");
    EXPECT_NEAR(hingeYaw(), 45.0f, 0.01f);
}

TEST_F(AnimatorFileTest, BrokenOrMissingFileIsReportedOnceAndTheAnimatorStaysStill) {
    write("broken.json", R"({"states": [{"name": "A", "clip": "Missing"}]})");
    LogCapture log;
    Animator* broken = fromScene("animations/broken.json");
    // Another use of the failed controller, which must neither read the file again nor report it
    // again.
    broken->setBool("open", true);
    frames(3);
    EXPECT_TRUE(log.contains(LogLevel::Error, "broken.json: /states/0/clip: no clip \"Missing\""));
    EXPECT_EQ(broken->currentState(), "");
    // Counted before the second animator below adds an error of its own.
    int errors = 0;
    for (const LogLine& line : log.lines()) errors += line.level == LogLevel::Error ? 1 : 0;
    EXPECT_EQ(errors, 1) << "reported when first read, not on every use";

    GameObject* other = world.createGameObject("cage");
    // Inactive until the path is set, so enabling is the moment the file is looked for.
    other->setActive(false);
    auto* missing = other->addComponent<Animator>();
    missing->controller = "animations/nope.json";
    other->setActive(true);
    // The error is there without a frame being stepped, and its place is the root, since there is
    // no content to point into.
    EXPECT_TRUE(log.contains(LogLevel::Error, "nope.json: /: cannot open"));
}
