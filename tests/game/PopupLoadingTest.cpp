// The loading popup: the bar's timing against loads of different lengths, the state it ends in, and its
// life across the scene load it performs.
#include <chrono>
#include <optional>
#include <thread>

#include "engine/loader/SceneManager.hpp"
#include "engine/scene/StreamedContent.hpp"
#include "engine/scene/Time.hpp"
#include "PopupTestWorld.hpp"

namespace {

class LoadingPopupTest : public PopupTestWorld {
protected:
    LoadingPopup* open(const char* target) {
        Utilities::nextSceneToLoadPath = target;
        states->ChangeGameState(S::LOADING);
        return openPopup<LoadingPopup>();
    }
    float fill(const LoadingPopup& popup) const { return popup.fillerImage->fillAmount; }
};

} // namespace

TEST_F(LoadingPopupTest, TheBarSpeedsUpOnceTheLoadIsDoneAndTheStateFollowsASecondAfterItIsFull) {
    struct Case {
        const char* load;
        std::optional<float> doneAtFill; // the load completes once the bar shows this much; never without
        float secondsToGameplay;         // from the popup's first frame
    };
    // 1 s before the load starts; the bar at 1 per second, or 10 per second once the load is done; 1 s
    // with the bar full.
    const Case cases[] = {
        {"done at once", 0.0f, 1.0f + 0.1f + 1.0f},
        {"done at half the bar", 0.5f, 1.0f + 0.5f + 0.05f + 1.0f},
        {"slower than the bar", std::nullopt, 1.0f + 1.0f + 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.load);
        holdLoads();
        engine::Ref<LoadingPopup> popup(open(Utilities::GAMEPLAY_SCENE_PATH));
        ASSERT_TRUE(popup);
        frames(1); // its first frame
        const float startedAt = engine::Time::time();
        EXPECT_FLOAT_EQ(fill(*popup), 0.0f);
        float sawFullWhileLoading = -1.0f;
        for (int frame = 0; frame < 600 && current() == S::LOADING; ++frame) {
            if (heldLoad && !heldLoad->isDone() && c.doneAtFill && fill(*popup) >= *c.doneAtFill) heldLoad->complete();
            if (popup && heldLoad && !heldLoad->isDone() && fill(*popup) == 1.0f) sawFullWhileLoading = fill(*popup);
            frames(1);
        }
        EXPECT_EQ(current(), S::GAMEPLAY);
        EXPECT_EQ(states->previousGameState, S::GAMEPLAY);
        EXPECT_NEAR(engine::Time::time() - startedAt, c.secondsToGameplay, 0.06f);
        EXPECT_EQ(loadsRequested, std::vector<std::string>{Utilities::GAMEPLAY_SCENE_PATH});
        if (!c.doneAtFill) {
            EXPECT_EQ(sawFullWhileLoading, 1.0f) << "the bar stands exactly full while the load goes on";
        }
        frames(1);
        EXPECT_FALSE(popup) << "the popup removes itself";
        EXPECT_EQ(menus->currentPopup(), nullptr);
        loadsRequested.clear();
        heldLoad.reset();
        states->ChangeGameState(S::MAINMENU); // back to the menu for the next case, as "Home" would end
        states->previousGameState = S::MAINMENU;
    }
}

TEST_F(LoadingPopupTest, WithTimeStoppedNothingMoves) {
    holdLoads();
    LoadingPopup* popup = open(Utilities::MAINMENU_SCENE_PATH);
    ASSERT_TRUE(popup);
    engine::Time::setTimeScale(0.0f);
    seconds(5.0f);
    EXPECT_TRUE(loadsRequested.empty());
    EXPECT_EQ(fill(*popup), 0.0f);
    EXPECT_EQ(current(), S::LOADING);
}

// The loading screen keeps the back key, before its load begins as after: what opened it has already
// committed (a run reset by Restart or Home), and once the next scene is on its way going back would leave
// the menu's state over the scene that arrives, with nothing on screen to leave it by.
TEST_F(LoadingPopupTest, TheBackKeyChangesNothingOnTheLoadingScreen) {
    struct Case {
        const char* when;
        float pressAfter; // seconds after the popup opened
        std::size_t loadsBegun;
    };
    for (const Case& c : {Case{"before the load begins", 0.2f, 0}, Case{"after the load has begun", 1.2f, 1}}) {
        SCOPED_TRACE(c.when);
        holdLoads();
        engine::Ref<LoadingPopup> popup(open(Utilities::GAMEPLAY_SCENE_PATH));
        seconds(c.pressAfter);
        ASSERT_EQ(loadsRequested.size(), c.loadsBegun);
        const Stack before = states->stateStack();
        ASSERT_EQ(before.back(), S::LOADING);
        for (int press = 0; press < 2; ++press) {
            back();
            frames(1);
        }
        EXPECT_TRUE(popup);
        EXPECT_EQ(states->stateStack(), before);
        seconds(1.0f);
        ASSERT_TRUE(heldLoad) << "the load begins as usual";
        heldLoad->complete();
        for (int frame = 0; frame < 300 && current() == S::LOADING; ++frame) frames(1);
        EXPECT_EQ(current(), S::GAMEPLAY) << "the screen hands over as usual";
        frames(1);
        loadsRequested.clear();
        heldLoad.reset();
        states->ChangeGameState(S::MAINMENU);
        states->previousGameState = S::MAINMENU;
    }
}

TEST_F(LoadingPopupTest, ThePopupOutlivesTheSceneItLoadsAndThenRemovesItself) {
    engine::SceneManager::setBackgroundLoading(false);
    engine::GameObject* oldSceneObject = world.createGameObject("Old scene object");
    engine::Ref<engine::GameObject> old(oldSceneObject);
    engine::Ref<LoadingPopup> popup(open(Utilities::MAINMENU_SCENE_PATH));
    ASSERT_TRUE(popup);
    for (int frame = 0; frame < 300 && engine::SceneManager::getActiveScene().path != Utilities::MAINMENU_SCENE_PATH;
         ++frame)
        frames(1);
    ASSERT_EQ(engine::SceneManager::getActiveScene().path, Utilities::MAINMENU_SCENE_PATH);
    EXPECT_FALSE(old) << "the old scene went";
    EXPECT_TRUE(popup) << "the popup did not";
    EXPECT_EQ(current(), S::LOADING);
    seconds(2.5f);
    EXPECT_FALSE(popup);
    EXPECT_EQ(current(), S::MAINMENU);
    EXPECT_EQ(states->previousGameState, S::MAINMENU);
}

TEST_F(LoadingPopupTest, ContentStillStreamingHoldsTheLoadAndAFailureIsShownUntilItArrives) {
    engine::StreamedContent::expect();
    holdLoads();
    engine::Ref<LoadingPopup> popup(open(Utilities::GAMEPLAY_SCENE_PATH));
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->hintText);
    const std::string hint = popup->hintText->text;
    frames(180);
    EXPECT_TRUE(loadsRequested.empty()) << "no scene is read before its content is in";
    EXPECT_EQ(fill(*popup), 0.0f);
    engine::StreamedContent::failed("network");
    frames(2);
    EXPECT_EQ(popup->hintText->text, "The house could not be downloaded. Retrying.");
    EXPECT_TRUE(loadsRequested.empty());
    engine::StreamedContent::arrived();
    for (int frame = 0; frame < 600 && current() == S::LOADING; ++frame) {
        if (heldLoad && !heldLoad->isDone()) heldLoad->complete();
        frames(1);
    }
    EXPECT_EQ(current(), S::GAMEPLAY);
    EXPECT_EQ(loadsRequested, std::vector<std::string>{Utilities::GAMEPLAY_SCENE_PATH});
    if (popup) {
        EXPECT_EQ(popup->hintText->text, hint);
    }
}
