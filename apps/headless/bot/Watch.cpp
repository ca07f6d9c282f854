#include "apps/headless/bot/Watch.hpp"

#include <algorithm>

#include "apps/headless/bot/StepTable.hpp"
#include "engine/core/Log.hpp"
#include "engine/loader/SceneManager.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/mirror/SceneSwitchEffect.hpp"
#include "game/ui/MenusManager.hpp"
#include "game/ui/PopupBase.hpp"
#include "sdk/analytics/AnalyticsLog.hpp"

namespace bot {

namespace {

// A disagreement must last this many frames to count: a popup opens and goes at the frame's end.
constexpr int kGraceFrames = 2;
constexpr int kRealWorldIndex = 2;
constexpr int kMirrorWorldIndex = 3;

int intValue(const engine::PrefsMap& values, const char* key, int fallback) {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

bool onStack(GameState state) {
    if (!GameStateManager::Instance) return false;
    const std::vector<GameState>& stack = GameStateManager::Instance->stateStack();
    return std::find(stack.begin(), stack.end(), state) != stack.end();
}

} // namespace

Watch::Watch() {
    logSink_ = engine::Log::addSink([this](const engine::LogLine& line) {
        if (line.level != engine::LogLevel::Error) return;
        std::lock_guard<std::mutex> lock(errorMutex_);
        if (!firstError_) firstError_ = line.text;
    });
}

Watch::~Watch() { engine::Log::removeSink(logSink_); }

void Watch::launched() {
    step_ = PreferenceHandler::currentPuzzle();
    coins_ = PreferenceHandler::coins();
    newGamesSeen_ = sdk::AnalyticsLog::designEventCount("MainMenu:NewGameButtonTap");
    screensDisagree_ = worldDisagrees_ = 0;
    settledScene_ = -1;
    newGamePending_ = false;
}

void Watch::clearFault() {
    std::lock_guard<std::mutex> lock(errorMutex_);
    firstError_.reset();
    fault_.reset();
}

void Watch::report(const std::string& what) {
    if (!fault_) fault_ = what;
}

void Watch::stored(const engine::PrefsMap& values) {
    int coins = intValue(values, PreferenceHandler::CoinsKey, 0);
    if (coins < coins_ && !onStack(GameState::CUSTOMIZATION) && !onStack(GameState::IAP_STORE))
        report("coins fell from " + std::to_string(coins_) + " to " + std::to_string(coins) + " with nothing bought");
    coins_ = coins;

    int step = intValue(values, PreferenceHandler::PuzzleKey, 0);
    StepContext context;
    context.realWorld = StaticManager::Instance().isRealWorld;
    context.levelComplete = onStack(GameState::LEVEL_COMPLETE);
    // The main menu's new game sends its event around the writes of its reset, of which the step's may come
    // after others: a new game since the last step change allows one clearing of the step.
    uint64_t newGames = sdk::AnalyticsLog::designEventCount("MainMenu:NewGameButtonTap");
    bool atMainMenu = GameStateManager::Instance && GameStateManager::Instance->GetCurrentGameState() == GameState::MAINMENU;
    newGamePending_ = newGamePending_ || newGames != newGamesSeen_;
    newGamesSeen_ = newGames;
    context.newGame = newGamePending_ || atMainMenu;
    if (step != step_) newGamePending_ = false;
    if (auto wrong = checkStepMove(step_, step, context)) report(*wrong);
    step_ = step;
}

void Watch::afterFrame() {
    {
        std::lock_guard<std::mutex> lock(errorMutex_);
        if (firstError_) report("error logged: " + *firstError_);
    }
    checkScreens();
    checkWorld();
}

void Watch::checkScreens() {
    if (!GameStateManager::Instance || !MenusManager::Instance) return;
    GameState current = GameStateManager::Instance->GetCurrentGameState();
    PopupBase* popup = MenusManager::Instance->currentPopup();
    std::string wrong;
    if (popup && !popup->gameObject().isBeingDestroyed() && popup->state != current)
        wrong = std::string("the state is ") + toString(current) + " but the open popup belongs to " + toString(popup->state);
    bool registered = false;
    for (const MenuData& entry : MenusManager::Instance->menusData)
        registered = registered || (entry.state == current && !entry.popupName.empty());
    if (wrong.empty() && registered && (!popup || popup->gameObject().isBeingDestroyed()))
        wrong = std::string("the state is ") + toString(current) + " but its popup is not open";
    screensDisagree_ = wrong.empty() ? 0 : screensDisagree_ + 1;
    if (screensDisagree_ > kGraceFrames) report(wrong);
}

// When a world scene has loaded and play begins, the flag must name it. Later in the same scene it may
// only go back to the real world, which is what every run reset does (a catch, the end of the last
// puzzle, a restart from a popup) while the scene stays loaded until the next load; a flip to the mirror
// world in the real one without a crossing is a fault.
void Watch::checkWorld() {
    if (!GameStateManager::Instance || GameStateManager::Instance->GetCurrentGameState() != GameState::GAMEPLAY ||
        (SceneSwitchEffect::Instance && SceneSwitchEffect::Instance->isCrossing())) {
        worldDisagrees_ = 0;
        return;
    }
    engine::Scene scene = engine::SceneManager::getActiveScene();
    int index = scene.buildIndex;
    if (index != kRealWorldIndex && index != kMirrorWorldIndex) return;
    bool real = StaticManager::Instance().isRealWorld;
    bool agree = real == (index == kRealWorldIndex);
    bool settled = scene.handle == settledScene_;
    if (settled && (agree || real)) {
        worldDisagrees_ = 0;
        return;
    }
    worldDisagrees_ = agree ? 0 : worldDisagrees_ + 1;
    if (agree && worldDisagrees_ == 0) settledScene_ = scene.handle;
    if (worldDisagrees_ > kGraceFrames)
        report(std::string("the world flag says ") + (real ? "real" : "mirror") + " but scene " + std::to_string(index) +
               " is loaded" + (settled ? ", with no crossing" : " at the start of play"));
}

} // namespace bot
