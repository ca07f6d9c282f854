// The scenario expectations on what the game has no view of: the shared world state, state-change
// notifications, analytics records, named sounds, music and audio sources. Each case's failure text is
// what a scenario author reads, so the tables check it word for word.
#include "engine/audio/AudioClipCache.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "game/GameTypes.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/audio/PlaceholderSounds.hpp"
#include "game/audio/SoundsManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/player/ItemCollector.hpp"
#include "sdk/analytics/AnalyticsLog.hpp"
#include "GameTestSupport.hpp"

namespace {

// check compares failure as a prefix that follows "test.scenario:1: ", so a table passed to it can
// only hold scripts that pass or that fail on their first line.
struct Case {
    const char* script;
    const char* failure; // the start of the failure text; empty: the script passes
};

// Runs short scripts against a world that holds only a GameStateManager, and turns each outcome
// into a string for the tables to compare. No audio manager is created here, which the last test
// relies on.
class ScenarioChecksTest : public GameTest {
protected:
    // The types and the scenario commands are registered before any script runs. The frame after
    // the object is created lets the manager start, since scripts and handlers reach it through
    // GameStateManager::Instance.
    ScenarioChecksTest() {
        registerGameTypes();
        registerGameScenarioCommands();
        world.createGameObject("GameStateManager")->addComponent<GameStateManager>();
        frames(1);
    }

    // The failure text, or empty when the script passed.
    std::string run(const std::string& script) {
        // Only the runner is new for each script. The world and the static state carry over, so
        // the order of the cases in a table can matter.
        engine::ScenarioRunner runner(world);
        try {
            runner.runText(script, "test.scenario");
        } catch (const engine::ScenarioError& e) {
            // Only a ScenarioError becomes text; any other exception passes through and fails the
            // test itself.
            return e.what();
        }
        return {};
    }

    // An empty failure demands that the script passed. Otherwise rfind with position 0 can match
    // only at the very start, so a result of 0 means the text begins with the expected prefix. A
    // table entry may therefore stop early, as "MirrorPlacedItem is MainRoom:BluePaint:placed"
    // does, and leave out the rest of the list.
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
    // Takes the length from the array type, so tables can grow without a count to keep in step.
    template <std::size_t N> void check(const Case (&cases)[N]) { check(cases, cases + N); }
};

TEST_F(ScenarioChecksTest, WorldStateScalarsAndRecords) {
    StaticManager& state = StaticManager::Instance();
    state.CurrentHint = 2;
    state.isTorchPlaced = true;
    state.items = Items::Torch;
    // A static of GameManager rather than a field of StaticManager, yet the same world-state
    // command reads it.
    GameManager::needlePos = 1;
    // Printed as RedPaint@1,0.05,2@0,90,0. The cases below accept x 1.03 for 1 but refuse z 2.2
    // for 2 and a yaw of 80 for 90, so small position differences are tolerated. Parts left off
    // the expected record are not compared: RedPaint alone matches.
    state.itemsDetailsInMirrorWorld.push_back(
        {Items::RedPaint, {1.0f, 0.05f, 2.0f}, engine::Quaternion::euler(0.0f, 90.0f, 0.0f), false, false});
    // An entry whose item has gone with its scene, and one whose item still exists.
    state.InRealWorld.push_back({nullptr, Items::Torch});
    auto* paint = world.createGameObject("BluePaint")->addComponent<ItemCollector>();
    // The collector still exists, so this entry reads BluePaint:live, while the null one before it
    // reads Torch:gone. An expectation without a suffix accepts either state.
    state.InRealWorld.push_back({paint, Items::BluePaint});
    // Records are compared in the order they are pushed, so naming TvRoom before MainRoom fails
    // although both records are present.
    state.MirrorPlacedItem.push_back({RoomType::MainRoom, Items::BluePaint, true});
    state.MirrorPlacedItem.push_back({RoomType::TvRoom, Items::None, false});

    // The cases mix two sorts of failure: a well-formed expectation that does not hold, which
    // reports the actual value, and a malformed one, which reports the accepted form. Names are
    // case-sensitive, so Redpaint is unknown. The two lists not filled above,
    // itemsDetailsInRealWorld and InMirrorWorld, are the ones that "none" must match.
    const Case cases[] = {
        {"expect world-state CurrentHint 2\nexpect world-state isTorchPlaced true\nexpect world-state items Torch\n"
         "expect world-state needlePos 1\nexpect world-state isRealWorld true\n",
         ""},
        {"expect world-state CurrentHint 3\n", "CurrentHint is 2, expected 3"},
        {"expect world-state needlePos 0\n", "needlePos is 1, expected 0"},
        {"expect world-state isTorchPlaced yes\n", "expected true or false, got \"yes\""},
        {"expect world-state items Redpaint\n", "unknown item kind \"Redpaint\" (None, RedPaint, BluePaint, YellowPaint, Torch)"},
        {"expect world-state CurrentHint 2 3\n", "CurrentHint takes one value"},
        {"expect world-state hints 2\n", "unknown world-state field \"hints\" (isRealWorld, CurrentHint,"},

        {"expect world-state itemsDetailsInMirrorWorld RedPaint\n", ""},
        {"expect world-state itemsDetailsInMirrorWorld RedPaint@1,0.05,2@0,90,0\n", ""},
        {"expect world-state itemsDetailsInMirrorWorld RedPaint@1.03,0.05,2\n", ""},
        {"expect world-state itemsDetailsInMirrorWorld RedPaint@1,0.05,2.2\n",
         "itemsDetailsInMirrorWorld is RedPaint@1,0.05,2@0,90,0"},
        {"expect world-state itemsDetailsInMirrorWorld RedPaint@1,0.05,2@0,80,0\n",
         "itemsDetailsInMirrorWorld is RedPaint@1,0.05,2@0,90,0"},
        {"expect world-state itemsDetailsInMirrorWorld none\n", "itemsDetailsInMirrorWorld is RedPaint@1,0.05,2@0,90,0"},
        {"expect world-state itemsDetailsInRealWorld none\n", ""},
        {"expect world-state itemsDetailsInRealWorld Torch\n", "itemsDetailsInRealWorld is none"},
        // A mistyped record fails as such, even when the list would not match anyway.
        {"expect world-state itemsDetailsInRealWorld Torch@1,2\n", "expected X,Y,Z, got \"1,2\""},
        {"expect world-state itemsDetailsInRealWorld Torch@1,2,3@4,5,6@7\n", "expected KIND[@X,Y,Z[@RX,RY,RZ]]"},

        {"expect world-state InRealWorld Torch BluePaint\n", ""},
        {"expect world-state InRealWorld Torch:gone BluePaint:live\n", ""},
        {"expect world-state InRealWorld Torch:live BluePaint\n", "InRealWorld is Torch:gone BluePaint:live"},
        {"expect world-state InRealWorld BluePaint Torch\n", "InRealWorld is Torch:gone BluePaint:live"},
        {"expect world-state InRealWorld Torch\n", "InRealWorld is Torch:gone BluePaint:live"},
        {"expect world-state InRealWorld Torch:lost BluePaint\n", "expected KIND[:live|:gone], got \"Torch:lost\""},
        {"expect world-state InMirrorWorld none\n", ""},

        {"expect world-state MirrorPlacedItem MainRoom:BluePaint:placed TvRoom:None:unplaced\n", ""},
        {"expect world-state MirrorPlacedItem MainRoom:BluePaint:unplaced TvRoom:None:unplaced\n",
         "MirrorPlacedItem is MainRoom:BluePaint:placed TvRoom:None:unplaced"},
        {"expect world-state MirrorPlacedItem TvRoom:None:unplaced MainRoom:BluePaint:placed\n",
         "MirrorPlacedItem is MainRoom:BluePaint:placed"},
        {"expect world-state MirrorPlacedItem Kitchen:None:unplaced\n",
         "unknown room \"Kitchen\" (None, MainRoom, BedRoom, TvRoom)"},
        {"expect world-state MirrorPlacedItem MainRoom:BluePaint\n", "expected ROOM:PAINT:placed|unplaced"},
    };
    check(cases);
}

TEST_F(ScenarioChecksTest, NotificationsAreReadOnceInTheOrderRaised) {
    // A successful check consumes what it read, which is why the second script can expect none
    // right after naming two states. The state itself carries over between scripts: the back in
    // the fourth case acts on what the third one left. An unknown name such as PAUSE is rejected
    // as a name, not reported as a mismatch.
    const Case cases[] = {
        {"expect notifications none\n", ""},
        {"state SETTINGS\nback\nexpect notifications SETTINGS MAINMENU\nexpect notifications none\n", ""},
        {"state SETTINGS\nexpect notifications SETTINGS MAINMENU\n",
         "the state-change notifications since the last check: \"SETTINGS\"; expected: \"SETTINGS\" \"MAINMENU\""},
        {"back\nexpect notifications none\n", "the state-change notifications since the last check: \"MAINMENU\"; expected: none"},
        {"expect notifications PAUSE\n", "unknown game state \"PAUSE\""},
    };
    // These fail on later lines, so only the text after the line number is compared.
    for (const Case& c : cases) {
        std::string failure = run(c.script);
        // An empty failure still has to mean a clean pass. The other texts may appear anywhere,
        // since a script such as the third fails on its second line, which the prefix test in
        // check would refuse.
        if (*c.failure == '\0')
            EXPECT_EQ(failure, "") << c.script;
        else
            EXPECT_NE(failure.find(c.failure), std::string::npos) << c.script << " gave: " << failure;
    }
}

TEST_F(ScenarioChecksTest, NestedNotificationsAreHeardInTheOrderRaised) {
    // The recorder is subscribed when a script starts, before anything else, as at a launch.
    EXPECT_EQ(run("expect notifications none\n"), "");
    // Raises a second change from inside the notification of the first. It reacts to SETTINGS
    // alone, so its own LEVEL_SELECTION does not set it off again. The recorder has to be
    // subscribed before it; otherwise the nested change could reach the recorder ahead of
    // SETTINGS.
    struct Forwarder {
        void OnGameStateChange(GameState s) {
            if (s == GameState::SETTINGS) GameStateManager::Instance->ChangeGameState(GameState::LEVEL_SELECTION);
        }
    } forwarder;
    GameStateManager::OnGameStateChangedEvent.add(&forwarder, &Forwarder::OnGameStateChange);
    EXPECT_EQ(run("state SETTINGS\nexpect notifications SETTINGS LEVEL_SELECTION\n"), "");
    // The event is static and the forwarder is a local, so it must be removed before the test
    // returns. The EXPECT above does not abort on failure, so this line is still reached.
    GameStateManager::OnGameStateChangedEvent.remove(&forwarder, &Forwarder::OnGameStateChange);
}

TEST_F(ScenarioChecksTest, AnalyticsRecordsOfAKindContainingText) {
    // The network is given before the consent flag, but the failure text below prints consent
    // first: a record is shown with its keys sorted, and expected texts must follow that order.
    sdk::AnalyticsLog::append("ads", "consent", {{"network", "unity"}, {"consent", true}});
    sdk::AnalyticsLog::append("appmetrics", "event", {{"name", "paid_ad_impression"}, {"parameters", {{"valuemicros", 1500}}}});
    // The text is searched for in the whole printed record, nested values included, so
    // "valuemicros":1500 is found inside parameters. When the kind has records but none contains
    // the text, the failure shows the last one; when the kind has none, it lists the kinds that
    // were sent.
    const Case cases[] = {
        {"expect analytics ads consent unity\n", ""},
        {"expect analytics appmetrics event \"\\\"valuemicros\\\":1500\"\n", ""},
        {"expect analytics ads consent applovin\n",
         "no ads consent record contains \"applovin\"; 1 were sent, the last: {\"consent\":true,\"network\":\"unity\"}"},
        // Keys are part of what a record says; its bookkeeping (seq, ts) is not.
        {"expect analytics ads consent consent\n", ""},
        {"expect analytics ads consent seq\n", "no ads consent record contains \"seq\""},
        {"expect analytics ads paid unity\n", "no ads paid record was sent; kinds sent: \"ads consent\" \"appmetrics event\""},
    };
    check(cases);
}

// Adds a listener, two named sounds and a music source to the base fixture. It is a separate class
// so that the base can still be used to test scripts that run without the managers.
class AudioChecksTest : public ScenarioChecksTest {
protected:
    AudioChecksTest() {
        world.createGameObject("Listener")->addComponent<engine::AudioListener>();
        engine::GameObject* go = world.createGameObject("AudioManager");
        // Kept inactive until the list is filled, so the manager has its sounds when it becomes
        // active.
        go->setActive(false);
        manager = go->addComponent<AudioManager>();
        // The order matters: the failure texts number the sources, with DoorSound as [0] and
        // ButtonClick as [1].
        for (const char* name : {"DoorSound", "ButtonClick"})
            manager->sounds.push_back(Sound{name, clip(name), 1.0f, 1.0f, false, 0.0f, 128, false, nullptr});
        go->setActive(true);
        engine::GameObject* music = world.createGameObject("SoundsManager");
        auto* sounds = music->addComponent<SoundsManager>();
        sounds->bgMusicAudioSource = music->addComponent<engine::AudioSource>();
        sounds->bgMusicAudioSource->playOnAwake = false;
        sounds->bgMusicAudioSource->loop = true;
        // The music borrows the door's clip, so the music checks expect that clip's name although
        // no sound called DoorSound is involved.
        sounds->bgMusicAudioSource->clip = clip("DoorSound");
        frames(1);
    }
    // Maps a sound's name to its generated clip, for example DoorSound to generated/DoorSound, and
    // looks that up in the cache.
    static engine::AudioClipPtr clip(const std::string& soundName) {
        return engine::AudioClipCache::find(placeholderClipName(soundName));
    }
    AudioManager* manager = nullptr;
};

TEST_F(AudioChecksTest, SoundsMusicAndSources) {
    // Music is named by its clip and a sound by its entry in the manager, so the music checks use
    // this string and the sound checks use plain DoorSound.
    std::string door = placeholderClipName("DoorSound");
    // Only one of the two sounds is started, so the table has a playing and a silent example at
    // once.
    manager->Play("DoorSound", false);
    const Case playing[] = {
        {"expect sound DoorSound playing\nexpect sound ButtonClick silent\n", ""},
        {"expect sound ButtonClick playing\n", "\"ButtonClick\" is silent"},
        {"expect sound DoorSound silent\n", "\"DoorSound\" is playing"},
        {"expect sound Doorsound playing\n", "the AudioManager has no sound \"Doorsound\"; its sounds: \"DoorSound\", \"ButtonClick\""},
        {"expect sound DoorSound loud\n", "expect sound NAME playing|silent"},
        {"expect source AudioManager enabled\n", ""},
        {"expect source AudioManager muted\n",
         "the audio sources of \"AudioManager\" are not all muted: [0] \"generated/DoorSound\" enabled, [1] "
         "\"generated/ButtonClick\" enabled"},
        {"expect source Listener enabled\n", "\"Listener\" has no audio source"},
        {"expect source AudioManager off\n", "expect source OBJECT enabled|disabled|muted"},
    };
    // Must run before the sounds are stopped below, because its texts describe enabled sources.
    check(playing);
    // The music checks are run outside the table because their text is built from door at run
    // time, while a Case holds only pointers to text.
    EXPECT_EQ(run("expect music " + door + "\n"), "");
    EXPECT_EQ(run("expect music stopped\n").rfind("test.scenario:1: the music is \"" + door + "\" (source enabled", 0), 0u);

    // Sound off: every named sound's source is switched off, and a request is silent.
    manager->StopAllSounds();
    // Asked for after everything was stopped, so the second table can show that the request had no
    // effect and that the failure gives the disabled source as the reason.
    manager->Play("ButtonClick", false);
    SoundsManager::Instance->bgMusicAudioSource->stop();
    // Muting is separate from stopping, and the script checks each on its own: stopped for the
    // music, muted for the source.
    SoundsManager::Instance->bgMusicAudioSource->mute = true;
    const Case off[] = {
        {"expect source AudioManager disabled\nexpect music stopped\nexpect source SoundsManager muted\n", ""},
        {"expect sound ButtonClick playing\n", "\"ButtonClick\" is silent (its source is disabled)"},
    };
    check(off);
    // A stopped source keeps its clip, so the failure text still names it next to the muted state.
    EXPECT_EQ(run("expect music " + door + "\n").rfind("test.scenario:1: the music is stopped (source muted, clip \"" + door +
                                                      "\"), expected " + door, 0), 0u);
}

// Uses the base fixture, which has neither manager. Even "expect music stopped" has to fail: with
// no manager there is nothing to read, and a pass would hide a scene that was set up wrongly.
TEST_F(ScenarioChecksTest, AudioChecksNeedTheManagers) {
    const Case cases[] = {
        {"expect sound DoorSound playing\n", "no AudioManager is registered"},
        {"expect music stopped\n", "no SoundsManager is registered"},
    };
    check(cases);
}

} // namespace
