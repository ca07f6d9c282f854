// The crossing between the worlds against two small world scenes: the timeline after StartLoading, one
// crossing at a time, the way back, and the controller's reloads by build index.
#include <filesystem>

#include "engine/anim/Animator.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/render/PostEffects.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/Content.hpp"
#include "engine/storage/Prefs.hpp"
#include "game/GameTypes.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/mirror/SceneSwitchEffect.hpp"
#include "GameTestSupport.hpp"

namespace {

// A world scene: its camera, interface with a tool tip, controller, a marker naming the world, and the
// crossing object with the ripple and the two fades (a later copy stays unregistered).
std::string worldScene(const std::string& marker, float cameraYaw) {
    // Both worlds put the camera at the same position and differ only in its yaw and the marker's
    // name, so a check for which camera the ripple follows has to compare rotations. The tool tip
    // and both fades start inactive, so finding one of them active later means something switched
    // it on.
    return R"({"objects": [
  {"id": 1, "name": "Cam", "tag": "MainCamera", "transform": {"position": [1, 1.6, 2], "rotation": [0, )" +
           std::to_string(cameraYaw) + R"(, 0]},
   "components": [{"type": "Camera", "id": 2}]},
  {"id": 3, "name": "GameplayInterface", "components": [{"type": "UiManager", "id": 4, "fields": {"ItemToolTip": {"ref": 6}}}],
   "children": [{"id": 5, "name": "Tip", "active": false, "components": [{"type": "Text", "id": 6}]}]},
  {"id": 7, "name": "GameManager", "components": [{"type": "GameManager", "fields": {"uiManager": {"ref": 4}, "playerCam": {"ref": 2}}}]},
  {"id": 8, "name": ")" + marker + R"("},
  {"id": 9, "name": "Crossing", "components": [{"type": "SceneSwitchEffect", "fields":
     {"rippleEffectOBJ": {"ref": 10}, "forwardImageFade": {"ref": 11}, "reverseImageFade": {"ref": 12}}}],
   "children": [
     {"id": 10, "name": "Ripple", "components": [{"type": "Animator", "fields": {"controller": "animations/ripple.json"}},
                                                 {"type": "ScreenEffectDriver"}]},
     {"id": 11, "name": "ForwardFade", "active": false, "components": [{"type": "ScreenEffectDriver", "fields": {"effect": "Fade"}}]},
     {"id": 12, "name": "ReverseFade", "active": false, "components": [{"type": "ScreenEffectDriver", "fields": {"effect": "Fade", "amount": 0}}]}]}
]})";
}

class WorldSwitchTest : public GameTest {
protected:
    // The old content root is saved in the initialiser list, before the body replaces it, so that
    // the destructor can put it back.
    WorldSwitchTest() : previousRoot(engine::Content::root()) {
        std::filesystem::create_directories(data.path() + "/content/Scenes");
        std::filesystem::create_directories(data.path() + "/content/animations");
        // The indices here have to agree with the build index constants in GameManager: the tests
        // load by constant and then look for the marker of the scene listed under that number.
        data.write("content/build.json", R"({"scenes": [{"index": 0, "path": "Scenes/Boot"}, {"index": 1, "path": "Scenes/Menu"},
            {"index": 2, "path": "Scenes/Real"}, {"index": 3, "path": "Scenes/Mirror"}],
            "tags": ["Untagged", "MainCamera", "Player"], "layers": [{"index": 0, "name": "Default"}]})");
        data.write("content/Scenes/Boot.json", R"({"objects": []})");
        data.write("content/Scenes/Menu.json", R"({"objects": [{"name": "MenuMarker"}]})");
        data.write("content/Scenes/Real.json", worldScene("RealMarker", 30));
        data.write("content/Scenes/Mirror.json", worldScene("MirrorMarker", -60));
        // The real ripple's clip calls StartLoading once it covers the view; here the test calls it.
        data.write("content/animations/ripple.json", R"({"parameters": [{"name": "RippleEffect", "type": "bool"}],
            "clips": {}, "states": [{"name": "Still"}], "entry": "Still", "transitions": []})");
        engine::Content::setRoot(data.path() + "/content");
        // The scene files name their components by type, so the types are registered before the
        // first scene is loaded.
        registerGameTypes();
        // With background loading off, a load finishes within a fixed number of frames, which the
        // frame counts and the narrow time windows below rely on.
        engine::SceneManager::setBackgroundLoading(false);
        // Subscribed ahead of the first load, so the starting scene can be counted too; tests that
        // check the count set it to zero first.
        engine::SceneManager::sceneLoaded().add(this, &WorldSwitchTest::onLoaded);
        engine::SceneManager::loadScene(GameManager::RealWorldBuildIndex);
        frames(2); // the switch, then the first frame of the scene
    }
    // The handler, the loading mode and the content root are static state that outlives the
    // fixture. Left in place, the handler would point at a destroyed object and the next test
    // would start with this one's settings.
    ~WorldSwitchTest() override {
        engine::SceneManager::sceneLoaded().remove(this, &WorldSwitchTest::onLoaded);
        engine::SceneManager::setBackgroundLoading(true);
        engine::Content::setRoot(previousRoot);
    }

    void onLoaded(engine::Scene) { ++loads; }
    // Runs frames until `at` seconds of game time after `from`.
    void runUntil(double from, double at) {
        while (world.time().time < from + at) frames(1);
    }
    // Goes through the registered crossing object instead of searching the world by name, because
    // both scene files define children with these names. Needs a live Instance and the name of an
    // existing child.
    engine::GameObject& child(const char* name) { return SceneSwitchEffect::Instance->transform().find(name)->gameObject(); }
    bool shown(const char* name) { return child(name).activeSelf(); }
    // Reads the interface through the current controller, so after a load this is the new world's
    // interface, not the old one.
    bool interfaceShown() const { return GameManager::Instance->uiManager->gameObject().activeSelf(); }
    // A camera without the effect counts as 0, so a zero reading means either no ripple component
    // or one with no strength.
    float rippleOnCamera() const {
        auto* effect = engine::Camera::main()->getComponent<engine::RippleEffect>();
        return effect ? effect->amount : 0.0f;
    }
    std::size_t eventCount() const { return designEvents().size(); }

    std::string previousRoot;
    int loads = 0;
};

TEST_F(WorldSwitchTest, TheCrossingTimelineAtZeroTwoAndFourAndAHalfSeconds) {
    ASSERT_TRUE(SceneSwitchEffect::Instance);
    loads = 0;
    // The flag, the analytics event and the pending scene all change inside this call, before a
    // frame runs; the load itself waits for StartLoading.
    GameManager::Instance->SwitchScene();
    EXPECT_FALSE(StaticManager::Instance().isRealWorld);
    EXPECT_EQ(designEvents().back(), "Gameplay:Vitrak:World:Go To MirrorWorld");
    EXPECT_EQ(SceneSwitchEffect::Instance->pendingScene(), GameManager::MirrorWorldBuildIndex);
    EXPECT_TRUE(shown("Ripple") && shown("ForwardFade"));
    EXPECT_TRUE(child("Ripple").getComponent<engine::Animator>()->getBool("RippleEffect"));
    EXPECT_EQ(child("Ripple").transform().position(), (engine::Vector3{1, 1.6f, 2})) << "at the player camera";
    frames(1);
    EXPECT_FLOAT_EQ(rippleOnCamera(), 1.0f) << "the ripple is a post effect of the camera in use";
    EXPECT_TRUE(world.find("RealMarker")) << "until StartLoading the old world stays";

    SceneSwitchEffect::Instance->StartLoading();
    // StartLoading is called between frames, so the clock still reads the moment of the call, and
    // the times below count from it.
    double t0 = world.time().time;
    // runUntil stops on the first frame at or past the mark, so it can overshoot by up to one
    // frame. Each step is therefore bracketed, here by 1.95 and 2.05 around 2 s, which works while
    // a frame is shorter than 0.05 s.
    runUntil(t0, 1.95);
    EXPECT_TRUE(world.find("MirrorMarker"));
    EXPECT_TRUE(interfaceShown()) << "the new interface is up as its scene has it until 2 s";
    EXPECT_TRUE(shown("ForwardFade"));
    runUntil(t0, 2.05);
    EXPECT_FALSE(interfaceShown());
    EXPECT_FALSE(shown("ForwardFade"));
    EXPECT_TRUE(shown("ReverseFade"));
    EXPECT_FALSE(child("Ripple").getComponent<engine::Animator>()->getBool("RippleEffect"));
    // Position would prove nothing here, as both cameras stand at the same point; the yaw goes
    // from 30 to -60 degrees.
    EXPECT_EQ(child("Ripple").transform().rotation(), engine::Camera::main()->transform().rotation())
        << "moved to the new world's camera";
    runUntil(t0, 4.45);
    EXPECT_TRUE(shown("Ripple"));
    EXPECT_FALSE(interfaceShown());
    runUntil(t0, 4.55);
    EXPECT_FALSE(shown("Ripple"));
    EXPECT_TRUE(interfaceShown());
    EXPECT_TRUE(GameManager::Instance->uiManager->ItemToolTip->gameObject().activeSelf()) << "the tool tip comes in";
    EXPECT_TRUE(shown("ReverseFade")) << "nothing hides the reverse fade";
    EXPECT_FLOAT_EQ(rippleOnCamera(), 0.0f);
    EXPECT_FALSE(SceneSwitchEffect::Instance->isCrossing());
    EXPECT_EQ(loads, 1);
}

TEST_F(WorldSwitchTest, ASecondRequestDuringACrossingChangesNothingAndLoadsNothing) {
    loads = 0;
    GameManager::Instance->SwitchScene();
    // Taken after the first request, so the baseline already holds that request's own event.
    std::size_t events = eventCount();
    GameManager::Instance->SwitchScene(); // while the ripple covers
    EXPECT_EQ(eventCount(), events);
    SceneSwitchEffect::Instance->StartLoading();
    double t0 = world.time().time;
    runUntil(t0, 1.0);
    ASSERT_TRUE(world.find("MirrorMarker"));
    // This call reaches a different controller from the one that began the crossing, so the
    // refusal can't depend on state kept in the old scene's controller.
    GameManager::Instance->SwitchScene(); // the new world's controller, before the interface is back
    SceneSwitchEffect::Instance->StartLoading(); // a ripple clip passing its loading point again
    EXPECT_EQ(eventCount(), events);
    // Long enough to expose a wrongly restarted timeline: one begun at 1 s would end at 1 + 4.5 =
    // 5.5 s.
    runUntil(t0, 8.0);
    // The flag alone is weak evidence: had all three requests been accepted, it would have gone
    // false, true, false and ended the same. The event and load counts rule that out.
    EXPECT_FALSE(StaticManager::Instance().isRealWorld);
    EXPECT_EQ(engine::SceneManager::getActiveScene().buildIndex, GameManager::MirrorWorldBuildIndex)
        << "the flag and the loaded world agree";
    EXPECT_EQ(loads, 1);

    GameManager::Instance->SwitchScene(); // the way back, once idle
    EXPECT_TRUE(StaticManager::Instance().isRealWorld);
    EXPECT_EQ(designEvents().back(), "Gameplay:Vitrak:World:Go To RealWorld");
    SceneSwitchEffect::Instance->StartLoading();
    seconds(1.0f);
    EXPECT_TRUE(world.find("RealMarker"));
}

TEST_F(WorldSwitchTest, ReloadsByBuildIndexKeepTheGameState) {
    // The scene must still be the old one at `before` and be replaced by `after`, both in seconds
    // from the call. A `before` of 0 skips the first check, for a reload that starts at once.
    struct Case {
        const char* name;
        void (*call)(GameManager&);
        float before, after;
        const char* marker;
    };
    // The windows sit around the expected delays: RestartGame(3) loads at about 4 s, one second
    // beyond its argument, and HomeScreenGame at about 13 s.
    const Case cases[] = {
        {"RestartGame(3)", [](GameManager& gm) { gm.RestartGame(3.0f); }, 3.9f, 4.1f, "RealMarker"},
        {"RestartGamePlay", [](GameManager& gm) { gm.RestartGamePlay(); }, 0.0f, 0.05f, "RealMarker"},
        {"HomeScreenGame", [](GameManager& gm) { gm.HomeScreenGame(); }, 12.9f, 13.1f, "MenuMarker"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a freshly loaded real world, so the scene and controller left by
        // the previous case don't matter.
        engine::SceneManager::loadScene(GameManager::RealWorldBuildIndex);
        frames(2);
        engine::GameObject* marker = world.find("RealMarker");
        ASSERT_TRUE(marker);
        // A reloaded real world has a marker of the same name, so finding one by name can't show
        // that a reload happened. This reference turns false once the original object is
        // destroyed, which does.
        engine::Ref<engine::GameObject> before(marker);
        double t0 = world.time().time;
        c.call(*GameManager::Instance);
        if (c.before > 0) {
            runUntil(t0, c.before);
            EXPECT_TRUE(before) << "not yet";
        }
        runUntil(t0, c.after);
        // One more frame lets a load requested right at the end of the window take effect.
        frames(1);
        EXPECT_FALSE(before) << "the scene was loaded again";
        EXPECT_TRUE(world.find(c.marker));
    }
    // The saved day must still read 1 after all three kinds of reload.
    EXPECT_EQ(engine::Prefs::getInt(PreferenceHandler::DayKey), 1);
}

} // namespace
