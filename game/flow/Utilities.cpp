/*
 * Holds the game's process-wide variables, credits coins and reads the store settings. Launch
 * values are written twice, in the definitions and in resetToLaunchDefaults, so a change to one
 * list must be made in the other. AddCoins stores the balance through PreferenceHandler and then
 * runs the installed refresh handler.
 */
#include "game/flow/Utilities.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/Statics.hpp"
#include "engine/platform/Application.hpp"
#include "game/flow/GameSettings.hpp"
#include "game/flow/PreferenceHandler.hpp"

float Utilities::EnemySpawnTime = 20.0f;
int Utilities::currentSelectedLevel = 1;
int Utilities::coinsOnLevelComplete = 10;
float Utilities::ShowNextButtonAfterDelay = 0.0f;
// GameStateManager::CompleteLoading compares this path to choose the next state; the launch value
// leads to GAMEPLAY.
std::string Utilities::nextSceneToLoadPath = Utilities::GAMEPLAY_SCENE_PATH;
float Utilities::SPINNER_AD_LOAD_WAIT = 5.0f;
int Utilities::currentHouseBG = 0;
float Utilities::WaitBeforeLevelStart = 3.0f;
bool Utilities::SkipIadAfter1st2Levels = false;
bool Utilities::showLevel1Varient = true;
std::string Utilities::LevelNoVarient = "1,2,3,4,5,6,7,8,";
std::string Utilities::LevelNoVarient2 = "9,10,11,12,13,14";

namespace {
// A function-local static is built on first use, so the handler exists whenever a caller reaches
// it, whatever the order of static initialization.
std::function<void()>& callUpdateUIHandler() {
    static std::function<void()> handler;
    return handler;
}
const engine::StaticReset utilitiesReset("game.Utilities", [] { Utilities::resetToLaunchDefaults(); });
} // namespace

void Utilities::resetToLaunchDefaults() {
    EnemySpawnTime = 20.0f;
    currentSelectedLevel = 1;
    coinsOnLevelComplete = 10;
    ShowNextButtonAfterDelay = 0.0f;
    nextSceneToLoadPath = GAMEPLAY_SCENE_PATH;
    SPINNER_AD_LOAD_WAIT = 5.0f;
    currentHouseBG = 0;
    WaitBeforeLevelStart = 3.0f;
    SkipIadAfter1st2Levels = false;
    showLevel1Varient = true;
    LevelNoVarient = "1,2,3,4,5,6,7,8,";
    LevelNoVarient2 = "9,10,11,12,13,14";
    // Until setCallUpdateUI runs again, AddCoins changes only the stored balance.
    callUpdateUIHandler() = nullptr;
}

void Utilities::setCallUpdateUI(std::function<void()> callUpdateUI) { callUpdateUIHandler() = std::move(callUpdateUI); }

void Utilities::AddCoins(int coinsAmount) {
    // A balance at the edge of the stored integer stays there rather than wrapping round to a debt.
    int64_t sum = static_cast<int64_t>(PreferenceHandler::coins()) + coinsAmount;
    // The sum is 64 bits wide, so with a 32-bit int 2147483647 + 10 is held as 2147483657 and then
    // clamped to 2147483647.
    sum = std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    PreferenceHandler::coins(static_cast<int>(sum));
    // Runs after the balance is stored, so a handler that reads coins() gets the new value.
    if (callUpdateUIHandler()) callUpdateUIHandler()();
}

std::string Utilities::RateUsURL() {
    // The parts are joined with nothing between them, so the prefix must bring its own closing
    // separator.
    return GameSettings::string("/store/listingPrefix", GameSettings::defaultListingPrefix) +
           engine::Application::identifier();
}

std::string Utilities::AmazonAppStoreId() { return GameSettings::string("/store/amazonAppStoreId", ""); }
std::string Utilities::HuaweiAppGalleryId() { return GameSettings::string("/store/huaweiAppGalleryId", ""); }
