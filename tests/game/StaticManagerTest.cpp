/*
 * Tests the shared state of a run: how StaticManager is created and dropped, and what each kind of
 * run reset clears. The state lies in two places, the StaticManager instance and the preferences,
 * and a reset can touch both. dirty() first fills both with values that differ from the defaults,
 * so a field that a reset leaves alone can be told from one it clears.
 */
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/StaticManager.hpp"
#include "GameTestSupport.hpp"

namespace {

class StaticManagerTest : public GameTest {
protected:
    // A run in full swing: things dropped in both worlds, a paint in the hand, paints on mirrors, the
    // torch placed, hints revealed, the player in the mirror world, and progress saved.
    static void dirty() {
        StaticManager& s = StaticManager::Instance();
        s.isRealWorld = false;
        s.CurrentHint = 2;
        s.isTorchPlaced = true;
        s.itemsDetailsInRealWorld.push_back({Items::Torch, {1, 0, 2}, engine::Quaternion::identity(), false, false});
        s.itemsDetailsInMirrorWorld.push_back({Items::RedPaint, {3, 0, 1}, engine::Quaternion::identity(), false, false});
        s.InRealWorld.push_back({nullptr, Items::Torch});
        s.InMirrorWorld.push_back({nullptr, Items::RedPaint});
        s.items = Items::BluePaint;
        s.MirrorPlacedItem.push_back({RoomType::BedRoom, Items::YellowPaint, true});
        // These go to the preferences, not to the manager. The same functions called without an
        // argument read the value back.
        PreferenceHandler::currentPuzzle(3);
        PreferenceHandler::isIntroComplete(1);
        PreferenceHandler::coins(70);
    }
};

} // namespace

TEST_F(StaticManagerTest, ComesIntoBeingOnFirstAccessWithTheDefaults) {
    // Must come before the first Instance() call, since that call creates the object.
    EXPECT_FALSE(StaticManager::exists());
    StaticManager& s = StaticManager::Instance();
    EXPECT_TRUE(StaticManager::exists());
    EXPECT_EQ(&s, &StaticManager::Instance());
    EXPECT_TRUE(s.isRealWorld);
    EXPECT_EQ(s.items, Items::None);
    EXPECT_EQ(s.CurrentHint, 0);
    EXPECT_FALSE(s.isTorchPlaced);
    EXPECT_TRUE(s.itemsDetailsInRealWorld.empty() && s.itemsDetailsInMirrorWorld.empty());
    EXPECT_TRUE(s.InRealWorld.empty() && s.InMirrorWorld.empty() && s.MirrorPlacedItem.empty());

    dirty();
    // Drops the instance with its dirty values. exists() only looks, so it does not create a new
    // one.
    engine::Statics::resetAll();
    EXPECT_FALSE(StaticManager::exists()) << "a fresh launch starts without it";
}

// In each row either the hint or the progress is cleared, not both, and the needle is reset in all
// but the two GameManager rows.
TEST_F(StaticManagerTest, EachRunResetHasItsOwnEffects) {
    struct Case {
        RunReset reset;
        const char* name;
        bool hintCleared;
        bool progressCleared;
        bool needleCleared;
    };
    const Case cases[] = {
        {RunReset::GameManagerResetData, "GameManager.ResetData", false, true, false},
        {RunReset::GameManagerResetDataOnFail, "GameManager.ResetDataOnFail", true, false, false},
        {RunReset::MainMenuResetData, "MainMenuHandler.ResetData", false, true, true},
        {RunReset::PausePopupResetData, "PausePopup.ResetData", true, false, true},
        {RunReset::LevelCompletePopupResetData, "LevelCompletePopup.ResetData", false, true, true},
        {RunReset::LevelFailedPopupResetData, "LevelFailedPopup.ResetData", true, false, true},
    };
    for (const Case& c : cases) {
        // Made dirty again for each case, since the previous reset has emptied the state.
        dirty();
        RunResetEffects effects = StaticManager::ApplyRunReset(c.reset);
        const StaticManager& s = StaticManager::Instance();
        SCOPED_TRACE(c.name);
        // Shared by all six.
        EXPECT_TRUE(s.isRealWorld);
        EXPECT_FALSE(s.isTorchPlaced);
        EXPECT_EQ(s.items, Items::None);
        EXPECT_TRUE(s.itemsDetailsInRealWorld.empty());
        EXPECT_TRUE(s.itemsDetailsInMirrorWorld.empty());
        EXPECT_TRUE(s.InRealWorld.empty());
        EXPECT_TRUE(s.InMirrorWorld.empty());
        EXPECT_TRUE(s.MirrorPlacedItem.empty());
        // Their own.
        EXPECT_EQ(s.CurrentHint, c.hintCleared ? 0 : 2);
        EXPECT_EQ(PreferenceHandler::currentPuzzle(), c.progressCleared ? 0 : 3);
        EXPECT_EQ(PreferenceHandler::isIntroComplete(), c.progressCleared ? 0 : 1);
        // Read from the returned effects, not from the manager or the preferences.
        EXPECT_EQ(effects.needlePosToZero, c.needleCleared);
        EXPECT_EQ(PreferenceHandler::coins(), 70) << "no reset touches the coins";
    }
}
