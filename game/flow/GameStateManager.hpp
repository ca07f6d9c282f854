#pragma once
// The stack of game states. A screen change is a push (ChangeGameState) or a pop (BackState); after each
// change the one static notification OnGameStateChangedEvent carries the new current state to its
// subscribers, synchronously and in subscription order. The first instance registers itself on its first
// frame and survives scene loads; a later one stays inert.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/AsyncOperation.hpp"
#include "engine/scene/Component.hpp"
#include "game/flow/GameState.hpp"

using OnGameStateChanged = engine::Delegate<GameState>;

class GameStateManager : public engine::Component {
public:
    static inline engine::Ref<GameStateManager> Instance;
    static inline engine::Event<GameState> OnGameStateChangedEvent;

    // The state that was current just before the last push; the loading protocol overwrites it.
    GameState previousGameState = GameState::MAINMENU;

    void start() override;

    GameState GetCurrentGameState() const;
    // A push, or a step back when the requested state is the one just before the last push.
    void ChangeGameState(GameState state);
    void BackState();
    // Replaces the loaded scenes with the one at the path (persistent objects stay); poll the done flag.
    std::shared_ptr<engine::AsyncOperation> LoadSceneAsync(const std::string& scenePath);
    // The end of the loading protocol: enter the state that belongs to nextSceneToLoadPath and make it
    // previousGameState too, so the next request for LOADING is a push and not a step back.
    void CompleteLoading();

    // The stack, bottom first.
    const std::vector<GameState>& stateStack() const { return states; }

    static void reflect(engine::TypeBuilder<GameStateManager>& t);
    static void resetToLaunchDefaults();

private:
    void Push(GameState state);
    void Raise() const;
    // BackState's two forwarding rules would call back into BackState when the forwarded state is
    // previousGameState; then the state is pushed directly.
    void Forward(GameState state);

    std::vector<GameState> states;
};
