/*
 * Keeps the stack of states and tells subscribers about each change. Requests enter through
 * ChangeGameState or BackState; a push goes through Push, which records previousGameState before
 * the stack grows, and both a push and a pop end in Raise. BackState treats MAINMENU and GAMEPLAY
 * as screens that lead forward, to GAME_QUIT and PAUSED, instead of popping them.
 */
#include "game/flow/GameStateManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/platform/Trace.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Time.hpp"
#include "engine/scene/World.hpp"
#include "game/flow/Gameplay.hpp"
#include "game/flow/Utilities.hpp"

namespace {
const engine::StaticReset managerReset("game.GameStateManager", [] { GameStateManager::resetToLaunchDefaults(); });

void traceChange(const char* change, GameState current, GameState previous) {
    engine::Trace::emit("state", {{"state", toString(current)}, {"change", change}, {"previous", toString(previous)}});
}
} // namespace

void GameStateManager::resetToLaunchDefaults() {
    Instance = nullptr;
    OnGameStateChangedEvent.clear();
}

void GameStateManager::reflect(engine::TypeBuilder<GameStateManager>& t) {
    t.base<engine::Component>();
    t.field("previousGameState", &GameStateManager::previousGameState);
}

void GameStateManager::start() {
    if (Instance) return;
    Instance = this;
    // Without this the stack would be lost with the scene at the next load.
    world().dontDestroyOnLoad(&gameObject());
    states.clear();
    states.push_back(GameState::MAINMENU);
}

GameState GameStateManager::GetCurrentGameState() const {
    // Before its first frame the manager has no stack yet; the game is then at its launch state.
    return states.empty() ? GameState::MAINMENU : states.back();
}

void GameStateManager::ChangeGameState(GameState state) {
    // With SETTINGS pushed over MAINMENU, previousGameState is MAINMENU, so asking for MAINMENU
    // pops SETTINGS instead of stacking a second MAINMENU.
    if (state == previousGameState) {
        BackState();
        engine::Log::info("this call");
        return;
    }
    Push(state);
}

void GameStateManager::Push(GameState state) {
    if (states.empty()) states.push_back(GameState::MAINMENU);
    previousGameState = GetCurrentGameState();
    states.push_back(state);
    traceChange("push", state, previousGameState);
    Raise();
}

void GameStateManager::Raise() const {
    if (!OnGameStateChangedEvent.empty()) OnGameStateChangedEvent.invoke(GetCurrentGameState());
}

void GameStateManager::BackState() {
    GameState current = GetCurrentGameState();
    if (current == GameState::MAINMENU) {
        Forward(GameState::GAME_QUIT);
        return;
    }
    if (current == GameState::GAMEPLAY) {
        // A run that is ending cannot be paused: its result popup is on the way.
        if (Gameplay::RunHasEnded()) return;
        Forward(GameState::PAUSED);
        // Set after the push, whose subscribers run first, so the time scale ends at 0 whatever
        // they did to it.
        engine::Time::setTimeScale(0.0f);
        return;
    }
    // The bottom entry is MAINMENU and is handled above, so a pop never empties the stack.
    states.pop_back();
    // A pop leaves previousGameState as it was: after SETTINGS closes over MAINMENU, the trace
    // shows MAINMENU as both current and previous.
    traceChange("pop", GetCurrentGameState(), previousGameState);
    Raise();
}

void GameStateManager::Forward(GameState state) {
    // ChangeGameState would answer a match with BackState, which would come straight back here
    // without end.
    if (state != previousGameState) {
        ChangeGameState(state);
        return;
    }
    engine::Log::warningf("GameStateManager: ", toString(state), " is already the previous state while in ",
                          toString(GetCurrentGameState()), "; pushing it instead of stepping back again");
    Push(state);
}

void GameStateManager::CompleteLoading() {
    GameState target = Utilities::nextSceneToLoadPath == Utilities::GAMEPLAY_SCENE_PATH ? GameState::GAMEPLAY
                                                                                         : GameState::MAINMENU;
    ChangeGameState(target);
    // Must follow the change, because a push has just set previousGameState to the state being
    // left, normally LOADING.
    previousGameState = target;
}

std::shared_ptr<engine::AsyncOperation> GameStateManager::LoadSceneAsync(const std::string& scenePath) {
    return engine::SceneManager::loadSceneAsync(scenePath);
}
