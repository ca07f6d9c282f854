// The pause, settings and quit popups as the menu manager opens them from their prefabs, driven by
// real taps on their buttons.
#include "engine/core/Log.hpp"
#include "engine/platform/Application.hpp"
#include "engine/scene/Time.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/GameSettings.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/ui/GameQuitPopup.hpp"
#include "game/ui/PausePopup.hpp"
#include "game/ui/PictureBrightness.hpp"
#include "game/ui/SettingsPopup.hpp"
#include "game/ui/Subtitles.hpp"
#include "engine/render/RenderEnvironment.hpp"
#include "engine/storage/Prefs.hpp"
#include "PopupTestWorld.hpp"

namespace {

using Events = std::vector<std::string>;

// Leaves each test with an open pause popup over gameplay and time stopped. Tests then act on that
// popup and check what leaving it does to the time scale, the game state and the run's data.
class PausePopupTest : public PopupTestWorld {
protected:
    PausePopupTest() {
        // Loads are held from the start, so a requested scene load waits until the test completes
        // it through heldLoad.
        holdLoads();
        // Gameplay must be entered before pausing, because resuming is expected to go back to it.
        enterGameplay();
        states->ChangeGameState(S::PAUSED);
        // Time is stopped here by hand, so a scale of 1 after a tap shows that the popup's exit
        // restored it.
        engine::Time::setTimeScale(0.0f);
        frames(1); // the popup's first frame
        pause = openPopup<PausePopup>();
    }

    // A run in the middle of the mirror world with the torch in the hand.
    static void playSomeOfTheRun() {
        StaticManager& w = StaticManager::Instance();
        w.isRealWorld = false;
        w.CurrentHint = 3;
        w.isTorchPlaced = true;
        w.items = Items::Torch;
        w.itemsDetailsInMirrorWorld.push_back(ItemsDetails{Items::RedPaint, {}, {}, false, false});
        w.MirrorPlacedItem.push_back(MirrorDetails{RoomType::BedRoom, Items::BluePaint, true});
        GameManager::needlePos = 2;
        PreferenceHandler::currentPuzzle(2);
        PreferenceHandler::isIntroComplete(1);
    }

    // This raw pointer dangles once the popup removes itself, so a test that closes the popup must
    // clear it before using the fixture again.
    PausePopup* pause = nullptr;
};

} // namespace

TEST_F(PausePopupTest, ResumeAndTheBackKeyBothLetTimeRunAndReturnToGameplay) {
    struct Case {
        const char* how;
        Events events;
    };
    // The empty list is a check too: the back key must leave without logging a button event.
    const Case cases[] = {{"Resume", {"Gameplay:Pause:ResumeTap"}}, {"back key", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The first pass uses the popup opened by the fixture. Later passes find the pointer
        // cleared and pause again in the same way.
        if (!pause) {
            states->ChangeGameState(S::PAUSED);
            engine::Time::setTimeScale(0.0f);
            frames(1);
            pause = openPopup<PausePopup>();
        }
        ASSERT_TRUE(pause);
        // The reference turns false when the popup is destroyed, which the raw pointer cannot
        // show.
        engine::Ref<PausePopup> popup(pause);
        // Cleared after opening, so the comparison below sees only events logged by leaving.
        sdk::AnalyticsLog::clearTap();
        if (std::string(c.how) == "Resume")
            tap(*pause, "ResumeButton");
        else
            back();
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_EQ(current(), S::GAMEPLAY);
        EXPECT_FALSE(popup) << "the popup removes itself";
        EXPECT_EQ(designEvents(), c.events);
        EXPECT_EQ(menus->currentPopup(), nullptr);
        pause = nullptr;
    }
}

namespace {

// One way out of the pause popup: the button tapped, the scene path it must request, the event it
// must log and the game state expected once that scene has loaded.
struct PauseExit {
    const char* button;
    const char* target;
    const char* event;
    GameState arrival;
};

class PauseExitTest : public PausePopupTest, public ::testing::WithParamInterface<PauseExit> {};

} // namespace

TEST_P(PauseExitTest, ClearsTheRunKeepsTheStepAndLeavesThroughLoading) {
    const PauseExit& c = GetParam();
    ASSERT_TRUE(pause);
    playSomeOfTheRun();
    // Drops events logged while opening, so exactly one event must remain after the tap.
    sdk::AnalyticsLog::clearTap();

    tap(*pause, c.button);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(current(), S::LOADING);
    EXPECT_EQ(states->previousGameState, S::PAUSED) << "so the ad manager shows its interstitial";
    EXPECT_EQ(Utilities::nextSceneToLoadPath, c.target);
    EXPECT_EQ(designEvents(), Events{c.event});

    // The run is checked before the load has been completed, so the clearing is done by the exit
    // itself and not by the arriving scene.
    const StaticManager& w = StaticManager::Instance();
    EXPECT_TRUE(w.isRealWorld);
    EXPECT_EQ(w.CurrentHint, 0);
    EXPECT_FALSE(w.isTorchPlaced);
    EXPECT_EQ(w.items, Items::None);
    EXPECT_TRUE(w.itemsDetailsInMirrorWorld.empty());
    EXPECT_TRUE(w.MirrorPlacedItem.empty());
    EXPECT_EQ(GameManager::needlePos, 0);
    EXPECT_EQ(PreferenceHandler::currentPuzzle(), 2) << "a restart replays the current step";
    EXPECT_EQ(PreferenceHandler::isIntroComplete(), 1);

    seconds(1.1f);
    // Exactly one load must have been requested by now. The assertion stops the test otherwise,
    // since the next line needs that held load.
    ASSERT_EQ(loadsRequested, Events{c.target});
    heldLoad->complete();
    // Gives the loading popup time to close and the state to change after the load completes.
    seconds(1.3f);
    EXPECT_EQ(current(), c.arrival);
    EXPECT_EQ(states->previousGameState, c.arrival);
    EXPECT_FALSE(findPopup<LoadingPopup>());
}

INSTANTIATE_TEST_SUITE_P(
    Exits, PauseExitTest,
    ::testing::Values(PauseExit{"RestartButton", Utilities::GAMEPLAY_SCENE_PATH, "Gameplay:Pause:RestartTap", GameState::GAMEPLAY},
                      PauseExit{"HomeButton", Utilities::MAINMENU_SCENE_PATH, "Gameplay:Pause:HomeTap", GameState::MAINMENU}),
    [](const ::testing::TestParamInfo<PauseExit>& exit) { return std::string(exit.param.button); });

TEST_F(PausePopupTest, AnUnknownEventOnlyClicks) {
    sdk::AnalyticsLog::clearTap();
    // The handler is called directly to pass a name it does not know; the game must stay paused
    // with time stopped.
    pause->OnButtonPressed("resume");
    EXPECT_EQ(current(), S::PAUSED);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(designEvents().empty());
}

namespace {

// Unlike the pause fixture, this one does not open its popup in the constructor, because several
// tests must store settings first. Each test calls open() and asserts the result before using it.
class SettingsPopupTest : public PopupTestWorld {
protected:
    SettingsPopup* open() {
        states->ChangeGameState(S::SETTINGS);
        frames(1);
        return openPopup<SettingsPopup>();
    }
    // A sound without a source makes this false whichever state is asked for, so a missing source
    // cannot pass as a disabled one. The background music is not covered; tests check it through
    // BGM.
    bool allNamedSourcesEnabled(bool enabled) const {
        for (const Sound& s : audio->sounds)
            if (!s.source || s.source->enabled() != enabled) return false;
        return true;
    }
};

} // namespace

TEST_F(SettingsPopupTest, OpensShowingTheStoredSettings) {
    // Music is off while sound keeps its default of on, so swapped indicators would fail the test.
    PreferenceHandler::IsMusicOn(false);
    SettingsPopup* settings = open();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->onSound->activeSelf());
    EXPECT_FALSE(settings->OnMusic->activeSelf());
    EXPECT_EQ(designEvents(), Events{"MainMenu:Settings:Show"});
}

TEST_F(SettingsPopupTest, SoundSwitchesEveryNamedSourceAndSilencesTheNextClick) {
    SettingsPopup* settings = open();
    ASSERT_TRUE(settings);
    tap(*settings, "SoundButton");
    EXPECT_FALSE(PreferenceHandler::IsSoundOn());
    EXPECT_FALSE(settings->onSound->activeSelf());
    EXPECT_TRUE(allNamedSourcesEnabled(false));
    EXPECT_FALSE(audio->isSoundPlaying("ButtonClick")) << "the click after turning sound off is silent";

    tap(*settings, "SoundButton");
    EXPECT_TRUE(PreferenceHandler::IsSoundOn());
    EXPECT_TRUE(settings->onSound->activeSelf());
    EXPECT_TRUE(allNamedSourcesEnabled(true));
    // This click is heard only if the sources are enabled before it is played, so the switch must
    // take effect first.
    EXPECT_TRUE(audio->isSoundPlaying("ButtonClick"));
}

TEST_F(SettingsPopupTest, MusicSwitchesTheBackgroundMusicAtOnce) {
    SettingsPopup* settings = open();
    ASSERT_TRUE(settings);
    // Establishes that the music was on, so the tap is what turns it off.
    ASSERT_TRUE(audio->BGM->enabled());
    tap(*settings, "MusicButton");
    EXPECT_FALSE(PreferenceHandler::IsMusicOn());
    EXPECT_FALSE(settings->OnMusic->activeSelf());
    EXPECT_FALSE(audio->BGM->enabled());
    EXPECT_TRUE(allNamedSourcesEnabled(true)) << "music leaves the named sounds alone";
    tap(*settings, "MusicButton");
    EXPECT_TRUE(PreferenceHandler::IsMusicOn());
    EXPECT_TRUE(audio->BGM->enabled());
}

TEST_F(SettingsPopupTest, OpensShowingTheSubtitleBrightnessAndLookSettingsWithoutWritingThem) {
    struct Case {
        bool subtitles;
        float brightness, lookSpeed; // < 0: never stored
    };
    // Brightness is left unstored for any negative value, but look speed only for exactly -1. The
    // -3 in the last case is therefore stored and tests the lower limit, as the 7 tests the upper
    // one.
    for (const Case& c : {Case{true, -1, -1}, Case{false, 0.8f, 2.0f}, Case{true, 7.0f, -3.0f}}) {
        engine::Prefs::deleteAll();
        if (!c.subtitles) PreferenceHandler::subtitlesOn(false);
        if (c.brightness >= 0) PreferenceHandler::brightness(c.brightness);
        if (c.lookSpeed != -1) PreferenceHandler::lookSpeed(c.lookSpeed);
        SettingsPopup* settings = open();
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->onSubtitles->activeSelf(), c.subtitles);
        // The slider is compared with the value the preference reads back, not the one stored, so
        // a stored 7 must show as the limited brightness.
        EXPECT_FLOAT_EQ(settings->brightnessSlider->value(), PreferenceHandler::brightness());
        EXPECT_FLOAT_EQ(settings->lookSpeedSlider->value(), PreferenceHandler::lookSpeed());
        EXPECT_LE(PreferenceHandler::brightness(), 1.0f) << "a stored 7 reads as the brightest";
        EXPECT_GE(PreferenceHandler::lookSpeed(), PreferenceHandler::MinLookSpeed);
        if (c.brightness < 0) {
            // Giving the slider its first value must not store it as if the player had chosen it.
            EXPECT_FALSE(engine::Prefs::hasKey(PreferenceHandler::BrightnessKey));
        }
        // Closes the popup so the next pass opens a new one, which reads the new settings.
        states->BackState();
        frames(2);
    }
}

TEST_F(SettingsPopupTest, SubtitlesSwitchOffAndTakeTheShownLineAway) {
    engine::GameObject* strip = world.createGameObject("Subtitle");
    auto* subtitles = strip->addComponent<Subtitles>();
    subtitles->panel = strip;
    subtitles->Show("Everything is flipped here.", 2.0f);
    SettingsPopup* settings = open();
    ASSERT_TRUE(settings);
    tap(*settings, "SubtitlesButton");
    EXPECT_FALSE(PreferenceHandler::subtitlesOn());
    EXPECT_FALSE(settings->onSubtitles->activeSelf());
    EXPECT_FALSE(subtitles->isShowing());
    // Switching off must also block later lines, not just hide the one being shown.
    subtitles->Show("Detective mirror world.", 2.0f);
    EXPECT_FALSE(subtitles->isShowing()) << "nothing is shown while they are off";
    tap(*settings, "SubtitlesButton");
    EXPECT_TRUE(PreferenceHandler::subtitlesOn());
    EXPECT_TRUE(settings->onSubtitles->activeSelf());
}

TEST_F(SettingsPopupTest, TheSlidersSetBrightnessAndLookSpeedAndThePictureFollowsAtOnce) {
    engine::GameObject* env = world.createGameObject("Environment");
    env->setActive(false);
    auto* lighting = env->addComponent<engine::RenderEnvironment>();
    lighting->ambientColor = engine::Color(0.1f, 0.1f, 0.2f, 1.0f);
    lighting->fogDensity = 0.1f;
    env->addComponent<PictureBrightness>();
    // Stored before the object is activated, so the darkest setting is in force from the start:
    // 0.2 blue times 0.5 gives 0.1.
    PreferenceHandler::brightness(0.0f);
    env->setActive(true);
    EXPECT_NEAR(lighting->ambientColor.b, 0.1f, 1e-4f) << "the darkest setting halves the fill";
    EXPECT_NEAR(lighting->bakedLightScale, 0.5f, 1e-4f) << "the baked fill too";
    EXPECT_NEAR(lighting->fogDensity, 0.1f, 1e-4f);

    SettingsPopup* settings = open();
    ASSERT_TRUE(settings);
    tap(*settings, "BrightnessSlider"); // its middle
    EXPECT_NEAR(PreferenceHandler::brightness(), 0.5f, 0.02f);
    EXPECT_NEAR(lighting->ambientColor.b, 0.2f, 0.01f) << "the middle is the scene as lit";
    tap(*settings, "LookSpeedSlider");
    // With limits of 0.25 and 3 the middle is 1.625. The tolerance allows for the tap landing
    // slightly off centre.
    EXPECT_NEAR(PreferenceHandler::lookSpeed(), (PreferenceHandler::MinLookSpeed + PreferenceHandler::MaxLookSpeed) / 2,
                0.05f);
    PreferenceHandler::brightness(1.0f);
    // Setting the preference directly bypasses the slider, so the picture has to be updated by
    // hand.
    PictureBrightness::ApplyToAll();
    // The factor applies to the scene's original 0.1, not to the value left by the previous
    // setting, so repeated changes do not build up.
    EXPECT_NEAR(lighting->ambientColor.r, 0.1f * PictureBrightness::AmbientFactor(1.0f), 1e-4f);
    EXPECT_NEAR(lighting->bakedLightScale, PictureBrightness::AmbientFactor(1.0f), 1e-4f)
        << "light-mapped and probe-lit surfaces brighten with the rest";
    EXPECT_GT(PictureBrightness::AmbientFactor(1.0f), 2.0f);
    EXPECT_LT(lighting->fogDensity, 0.1f) << "the fog thins as the picture brightens";
}

TEST_F(SettingsPopupTest, RateUsOpensTheStoreListingOnlyWhenItIsAStoreAddress) {
    struct Case {
        const char* prefix;
        bool opened;
    };
    const Case cases[] = {{"https://play.google.com/store/apps/details?id=", true},
                          {"javascript:alert(1)//?id=", false}};
    SettingsPopup* settings = open();
    ASSERT_TRUE(settings);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        // Forgets the address opened by the previous case, which would otherwise hide that this
        // one opened nothing.
        engine::Application::resetToLaunchDefaults();
        GameSettings::set("/store/listingPrefix", c.prefix);
        sdk::AnalyticsLog::clearTap();
        engine::LogCapture log;
        tap(*settings, "RateButton");
        // The tap is logged in both cases, whether or not the address is opened.
        EXPECT_EQ(designEvents(), Events{"MainMenu:Settings:RateUsTap"});
        EXPECT_EQ(engine::Application::lastOpenedURL(), c.opened ? Utilities::RateUsURL() : "");
        EXPECT_EQ(current(), S::SETTINGS);
    }
}

TEST_F(SettingsPopupTest, CloseReturnsToTheMainMenu) {
    SettingsPopup* settings = open();
    ASSERT_TRUE(settings);
    engine::Ref<SettingsPopup> popup(settings);
    sdk::AnalyticsLog::clearTap();
    tap(*settings, "CloseButton");
    EXPECT_EQ(current(), S::MAINMENU);
    EXPECT_FALSE(popup);
    EXPECT_EQ(designEvents(), Events{"MainMenu:Settings:Close"});
}

// With no consent handler in this world, the tap must still log its event, name the absent handler
// in the log and leave the settings open.
TEST_F(SettingsPopupTest, WithdrawingConsentWithoutAConsentHandlerOnlyLogs) {
    SettingsPopup* settings = open();
    ASSERT_TRUE(settings);
    sdk::AnalyticsLog::clearTap();
    engine::LogCapture log;
    tap(*settings, "WithdrawConsentButton");
    EXPECT_EQ(designEvents(), Events{"MainMenu:Settings:WithdrawConsent"});
    EXPECT_TRUE(log.contains("GDPRHandler"));
    EXPECT_EQ(current(), S::SETTINGS);
}

TEST_F(SettingsPopupTest, UnknownEventsDoNothingNotEvenClick) {
    SettingsPopup* settings = open();
    ASSERT_TRUE(settings);
    sdk::AnalyticsLog::clearTap();
    settings->OnButtonClick("Sound");
    // Both the event list and the click sound are checked, since an unknown name must return
    // before either.
    EXPECT_TRUE(designEvents().empty());
    EXPECT_FALSE(audio->isSoundPlaying("ButtonClick"));
    EXPECT_TRUE(PreferenceHandler::IsSoundOn());
}

// Runs on the plain popup world, whose state before the quit popup is the main menu, so resuming
// must lead back there.
TEST_F(PopupTestWorld, TheQuitPopupQuitsOrGoesBack) {
    states->ChangeGameState(S::GAME_QUIT);
    frames(1);
    auto* quit = openPopup<GameQuitPopup>();
    ASSERT_TRUE(quit);
    // An unknown name must neither quit nor close the popup.
    quit->OnButtonPressEvent("Later");
    EXPECT_FALSE(engine::Application::isQuitRequested());
    EXPECT_EQ(current(), S::GAME_QUIT);

    tap(*quit, "ResumeButton");
    EXPECT_EQ(current(), S::MAINMENU);
    EXPECT_FALSE(engine::Application::isQuitRequested());

    // Resuming closed the first popup, so the quit button needs a newly opened one and a new
    // pointer.
    states->ChangeGameState(S::GAME_QUIT);
    frames(1);
    quit = openPopup<GameQuitPopup>();
    ASSERT_TRUE(quit);
    tap(*quit, "QuitButton");
    EXPECT_TRUE(engine::Application::isQuitRequested());
}
