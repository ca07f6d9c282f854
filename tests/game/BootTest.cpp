#include "engine/core/Log.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/storage/Prefs.hpp"
#include "game/GameTypes.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/audio/SoundsManager.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/Utilities.hpp"
#include "GameTestSupport.hpp"
#include "sdk/analytics/GameAnalytics.hpp"

namespace {

// The real first scene of the game, from the content folder.
class BootTest : public GameTest {
protected:
    BootTest() {
        registerGameTypes();
        // Asynchronous loads read a stage per frame, so they finish at a frame fixed by the frame count
        // and not by how soon a reader thread gets a core.
        engine::SceneManager::setBackgroundLoading(false);
        engine::Prefs::setInt("GDPR", 1); // consent given at an earlier start: the splash goes on at once
        // Loads read a stage a frame, as the web build's do, so a load takes the same frames on any machine.
        engine::SceneManager::setBackgroundLoading(false);
        engine::SceneManager::loadScene(0);
        frames(1); // the frame that switches
    }

    // Frames go on until the asynchronous load has switched.
    bool waitForScene(const std::string& path) {
        for (int i = 0; i < 600 && engine::SceneManager::getActiveScene().path != path; ++i) frames(1);
        return engine::SceneManager::getActiveScene().path == path;
    }
};

} // namespace

TEST_F(BootTest, TheFirstSceneHoldsThePersistentManagers) {
    ASSERT_EQ(engine::SceneManager::getActiveScene().path, "Scenes/Boot");
    frames(1);
    ASSERT_TRUE(GameStateManager::Instance);
    ASSERT_TRUE(AudioManager::instance);
    ASSERT_TRUE(SoundsManager::Instance);
    EXPECT_TRUE(sdk::GameAnalytics::isInitialized());
    EXPECT_EQ(GameStateManager::Instance->GetCurrentGameState(), GameState::MAINMENU);
    EXPECT_GE(AudioManager::instance->sounds.size(), 6u);
    EXPECT_TRUE(SoundsManager::Instance->bgMusicAudioSource->isPlaying()) << "the menu music";
}

TEST_F(BootTest, TheSplashWaitsThenTheMainMenuReplacesTheFirstScene) {
    engine::LogCapture log;
    // The boot scene must still be active at 1.9 seconds. Another 0.2 takes the splash past two
    // seconds, and the wait then covers the load itself.
    seconds(1.9f);
    EXPECT_EQ(engine::SceneManager::getActiveScene().path, "Scenes/Boot");
    seconds(0.2f);
    ASSERT_TRUE(waitForScene("Scenes/MainMenu"));
    EXPECT_FALSE(world.find("Splash")) << "the first scene's own objects are gone";
    for (const char* manager : {"GameStateManager", "AudioManager", "SoundsManager", "FBInitializer"})
        EXPECT_TRUE(world.find(manager)) << manager << " survives the load";
    // The main menu must not push its state a second time on top of the one set while booting.
    EXPECT_EQ(GameStateManager::Instance->stateStack(), std::vector<GameState>{GameState::MAINMENU});
    std::vector<std::string> social;
    for (const std::string& e : designEvents())
        if (e.rfind("Facebook:", 0) == 0) social.push_back(e);
    EXPECT_EQ(social, (std::vector<std::string>{"Facebook:Initialized", "Facebook:ActivateApp"}));
    EXPECT_FLOAT_EQ(Utilities::EnemySpawnTime, 20.0f);
    EXPECT_FALSE(log.contains(engine::LogLevel::Error, "")) << "booting logs no error";
}
