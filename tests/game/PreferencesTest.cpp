/*
 * Checks how preference values are stored and read through PreferenceHandler, and how the static
 * values in Utilities build on them. Most cases write by one route and read by the other, handler
 * on one side and raw engine::Prefs on the other, so key names and stored types are pinned along
 * with the values. The coin cases go through Utilities::AddCoins, which adds to the stored
 * balance, while the tutorial case moves Utilities::currentSelectedLevel to change the key being
 * read. Later cases reset the statics and check the store address built from the application
 * identifier.
 */
#include <climits>

#include "engine/platform/Application.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/Utilities.hpp"
#include "GameTestSupport.hpp"

using engine::Prefs;

namespace {
class PreferencesTest : public GameTest {};
} // namespace

// Needs preferences with nothing stored: the last check fails if an earlier read, or the fixture
// itself, has left a "Sound" key behind.
TEST_F(PreferencesTest, FreshInstallReadsTheDefaults) {
    EXPECT_TRUE(PreferenceHandler::IsSoundOn());
    EXPECT_TRUE(PreferenceHandler::IsMusicOn());
    EXPECT_FALSE(PreferenceHandler::removeAds());
    EXPECT_FALSE(PreferenceHandler::isTutorialCompleted());
    EXPECT_EQ(PreferenceHandler::coins(), 0);
    EXPECT_EQ(PreferenceHandler::currentPuzzle(), 0);
    EXPECT_EQ(PreferenceHandler::isIntroComplete(), 0);
    EXPECT_EQ(PreferenceHandler::TaskNumber(), 0);
    EXPECT_FLOAT_EQ(PreferenceHandler::splashSceneTransisionDelay(), 10.0f);
    EXPECT_FALSE(PreferenceHandler::leftHanded());
    EXPECT_FALSE(PreferenceHandler::largeSubtitles());
    EXPECT_TRUE(PreferenceHandler::vibrationOn());
    EXPECT_FALSE(Prefs::hasKey("Sound")) << "reading a default must not store it";
}

TEST_F(PreferencesTest, OnlyTheStoredIntegerOneReadsTrue) {
    struct Case {
        const char* key;
        bool (*read)();
    };
    // "TutorialLevel1" matches the tutorial reader only while Utilities::currentSelectedLevel is
    // 1, its launch value.
    const Case flags[] = {{"Sound", &PreferenceHandler::IsSoundOn},
                          {"Music", &PreferenceHandler::IsMusicOn},
                          {"RemoveAds", &PreferenceHandler::removeAds},
                          {"TutorialLevel1", &PreferenceHandler::isTutorialCompleted},
                          {"LeftHanded", &PreferenceHandler::leftHanded},
                          {"LargeSubtitles", &PreferenceHandler::largeSubtitles},
                          {"Vibration", &PreferenceHandler::vibrationOn}};
    // 2, -1 and INT_MAX are non-zero yet must read false, so a reader has to compare with 1 and
    // not merely test for non-zero.
    const std::pair<int, bool> stored[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {INT_MAX, false}};
    for (const Case& c : flags) {
        for (auto [value, expected] : stored) {
            Prefs::setInt(c.key, value);
            EXPECT_EQ(c.read(), expected) << c.key << " stored as " << value;
        }
        // A float under a boolean key is another type altogether: the default stands.
        Prefs::setFloat(c.key, 1.0f);
        const std::string key = c.key;
        // The last integer stored was INT_MAX, which reads false. A true for Sound, Music or
        // Vibration therefore shows that the default came back and not the old integer.
        EXPECT_EQ(c.read(), key == "Sound" || key == "Music" || key == "Vibration") << c.key;
    }
}

TEST_F(PreferencesTest, SettersWriteTheirKeysAtOnce) {
    PreferenceHandler::IsSoundOn(false);
    PreferenceHandler::IsMusicOn(true);
    PreferenceHandler::removeAds(true);
    PreferenceHandler::currentPuzzle(3);
    PreferenceHandler::coins(40);
    PreferenceHandler::isIntroComplete(1);
    PreferenceHandler::TaskNumber(7);
    PreferenceHandler::splashSceneTransisionDelay(2.5f);
    PreferenceHandler::leftHanded(true);
    PreferenceHandler::largeSubtitles(true);
    PreferenceHandler::vibrationOn(false);
    // The fallback -9 matches none of the values written above, so a key that was never stored
    // cannot pass, not even where 0 is expected.
    EXPECT_EQ(Prefs::getInt("Sound", -9), 0);
    EXPECT_EQ(Prefs::getInt("LeftHanded", -9), 1);
    EXPECT_EQ(Prefs::getInt("LargeSubtitles", -9), 1);
    EXPECT_EQ(Prefs::getInt("Vibration", -9), 0);
    EXPECT_EQ(Prefs::getInt("Music", -9), 1);
    EXPECT_EQ(Prefs::getInt("RemoveAds", -9), 1);
    EXPECT_EQ(Prefs::getInt("Puzzle", -9), 3);
    EXPECT_EQ(Prefs::getInt("Coins", -9), 40);
    EXPECT_EQ(Prefs::getInt("introScene", -9), 1);
    EXPECT_EQ(Prefs::getInt("TaskNumber", -9), 7);
    EXPECT_FLOAT_EQ(Prefs::getFloat("SPLASHDELAY", -9), 2.5f);
}

TEST_F(PreferencesTest, TutorialKeyFollowsTheSelectedLevel) {
    Utilities::currentSelectedLevel = 12;
    EXPECT_EQ(PreferenceHandler::tutorialKey(), "TutorialLevel12");
    // The flag is stored for level 12 alone. After the switch to level 1 the same reader must
    // answer false, because the key is built from the level selected at the time of the call.
    Prefs::setInt("TutorialLevel12", 1);
    EXPECT_TRUE(PreferenceHandler::isTutorialCompleted());
    Utilities::currentSelectedLevel = 1;
    EXPECT_FALSE(PreferenceHandler::isTutorialCompleted());
    PreferenceHandler::isTutorialCompleted(true);
    EXPECT_EQ(Prefs::getInt("TutorialLevel1", 0), 1);
}

TEST_F(PreferencesTest, AddCoinsStoresTheSumAndRefreshesTheCountersOnce) {
    int refreshes = 0;
    int balanceSeen = -1;
    Utilities::setCallUpdateUI([&] {
        ++refreshes;
        balanceSeen = PreferenceHandler::coins();
    });
    // The setter runs with the callback already installed, so a count of 1 below means that
    // setting the balance does not refresh and adding to it does: 5 + 10 = 15, one refresh.
    PreferenceHandler::coins(5);
    Utilities::AddCoins(10);
    EXPECT_EQ(Prefs::getInt("Coins", 0), 15);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(balanceSeen, 15) << "the counters refresh after the balance is stored";
}

TEST_F(PreferencesTest, AddCoinsWithoutAPopupManagerOrAtTheIntegerEdge) {
    // This test installs no refresh callback, so AddCoins has to store the sum without one.
    Utilities::AddCoins(1000);
    EXPECT_EQ(PreferenceHandler::coins(), 1000);
    PreferenceHandler::coins(INT_MAX - 5);
    // The balance is 5 short of INT_MAX, so adding 50 would pass the limit by 45; the sum has to
    // stop at INT_MAX.
    Utilities::AddCoins(50);
    EXPECT_EQ(PreferenceHandler::coins(), INT_MAX) << "the balance must not wrap to a debt";
}

TEST_F(PreferencesTest, UtilitiesVariablesGoBackToTheirLaunchValues) {
    Utilities::EnemySpawnTime = 3;
    Utilities::currentSelectedLevel = 9;
    Utilities::coinsOnLevelComplete = 99;
    Utilities::nextSceneToLoadPath = "Scenes/MainMenu";
    Utilities::showLevel1Varient = false;
    // Five values were moved off their launch values above; the remaining checks pin launch values
    // that this test never changed.
    engine::Statics::resetAll();
    EXPECT_FLOAT_EQ(Utilities::EnemySpawnTime, 20.0f);
    EXPECT_EQ(Utilities::currentSelectedLevel, 1);
    EXPECT_EQ(Utilities::coinsOnLevelComplete, 10);
    EXPECT_FLOAT_EQ(Utilities::ShowNextButtonAfterDelay, 0.0f);
    EXPECT_EQ(Utilities::nextSceneToLoadPath, "Scenes/BaseScene/vitrakenvironment");
    EXPECT_FLOAT_EQ(Utilities::SPINNER_AD_LOAD_WAIT, 5.0f);
    EXPECT_EQ(Utilities::currentHouseBG, 0);
    EXPECT_FLOAT_EQ(Utilities::WaitBeforeLevelStart, 3.0f);
    EXPECT_FALSE(Utilities::SkipIadAfter1st2Levels);
    EXPECT_TRUE(Utilities::showLevel1Varient);
    EXPECT_EQ(Utilities::LevelNoVarient, "1,2,3,4,5,6,7,8,");
    EXPECT_EQ(Utilities::LevelNoVarient2, "9,10,11,12,13,14");
    EXPECT_EQ(Utilities::currentEpisode(), 1);
}

TEST_F(PreferencesTest, RateUsUrlIsTheListingPrefixAndTheApplicationIdentifier) {
    engine::Application::setIdentifier("com.example.vitrak");
    std::string url = Utilities::RateUsURL();
    const std::string tail = "/store/apps/details?id=com.example.vitrak";
    // Stops the test before the subtraction below: with a URL shorter than the tail the unsigned
    // difference would wrap and substr would throw. Strictly greater also demands a non-empty
    // prefix.
    ASSERT_GT(url.size(), tail.size());
    EXPECT_EQ(url.substr(url.size() - tail.size()), tail) << url;
    EXPECT_TRUE(engine::Application::isOpenableURL(url)) << url;
}
