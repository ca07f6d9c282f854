#pragma once
// The game's constants, its process-wide variables (back to their launch values at every start) and
// three small operations: crediting coins, the episode number and the store-rating address.
#include <functional>
#include <string>

class Utilities {
public:
    Utilities() = delete;

    // --- constants ---
    static constexpr const char* MAINMENU_SCENE_PATH = "Scenes/MainMenu";
    static constexpr const char* GAMEPLAY_SCENE_PATH = "Scenes/BaseScene/vitrakenvironment";
    static constexpr const char* GAMEPLAY_SCENE2_PATH = "Scenes/MainGameOption2";
    static constexpr int TOTAL_LEVELS = 29;
    static constexpr const char* InterstitialAdPlacement = "InterstitialPlacement";
    static constexpr const char* RewardedAdPlacement = "RewardedPlacement";
    static constexpr const char* BannerAdPlacement = "BannerPlacement";
    static constexpr const char* World = "Quillomar";
    static constexpr const char* Point = "Episode";
    static constexpr const char* Phase = "Mission";
    static constexpr const char* RewardedVid = "RewardedVid";
    static constexpr const char* LevelComplete = "LevelComplete";

    // --- process-wide variables (launch values in Utilities.cpp) ---
    static float EnemySpawnTime;
    static int currentSelectedLevel;
    static int coinsOnLevelComplete;
    static float ShowNextButtonAfterDelay;
    static std::string nextSceneToLoadPath;
    static float SPINNER_AD_LOAD_WAIT;
    static int currentHouseBG;
    static float WaitBeforeLevelStart;
    static bool SkipIadAfter1st2Levels;
    static bool showLevel1Varient;
    static std::string LevelNoVarient;
    static std::string LevelNoVarient2;

    // Credits coins and asks the on-screen counters to show the new balance.
    static void AddCoins(int coinsAmount);
    // The popup manager installs its CallUpdateUI here when it registers; until then nothing is on screen
    // to refresh.
    static void setCallUpdateUI(std::function<void()> callUpdateUI);

    static int currentEpisode() { return 1; }

    // The game's listing page in the app store: the store's listing prefix (a setting) followed by the
    // identifier the platform reports for the running application.
    static std::string RateUsURL();
    // The application's identifiers in the other app stores (settings; nothing reads them yet).
    static std::string AmazonAppStoreId();
    static std::string HuaweiAppGalleryId();

    static void resetToLaunchDefaults();
};
