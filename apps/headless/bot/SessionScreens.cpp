// What the session does on each screen: the consent popup, the menus and popups (with the taps, back keys
// and trips to the background an impatient player makes there), and in gameplay the choice between a
// close-up to solve, waiting for control, a random move and the next puzzle step.
#include <algorithm>

#include "apps/headless/bot/Session.hpp"
#include "apps/headless/bot/SessionShared.hpp"
#include "engine/ui/Joystick.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/mirror/SceneSwitchEffect.hpp"
#include "game/puzzles/DiscPuzzleHandler.hpp"
#include "game/puzzles/PuzzleHandler.hpp"
#include "game/ui/MenuScenarioCommands.hpp"
#include "sdk/ads/AdView.hpp"

namespace bot {

void Session::decide() {
    checkpoint();
    if (!findMenuButtons(world(), "AcceptButton").empty()) {
        goal_ = "accept the consent popup";
        act("tap-button AcceptButton");
        return;
    }
    if (!GameStateManager::Instance) {
        wait(0.5);
        return;
    }
    GameState now = GameStateManager::Instance->GetCurrentGameState();
    if (won_ && now != GameState::LEVEL_COMPLETE && now != GameState::LOADING) {
        goal_ = "after the level complete popup";
        wait(2.0);
        throw Stop{Outcome::Won, ""};
    }
    if (GameStateManager::Instance->GetCurrentGameState() == GameState::GAMEPLAY)
        onGameplay();
    else
        onMenu();
}

void Session::onMenu() {
    GameState state = GameStateManager::Instance->GetCurrentGameState();
    goal_ = std::string("the ") + ::toString(state) + " screen";
    if (temper_.randomInput && chance(0.1)) return randomInput();
    auto tap = [&](const std::string& button) {
        if (!tryAct("tap-button " + quoted(button))) wait(0.3);
        else if (temper_.hasty && chance(0.3)) tryAct("tap-button " + quoted(button));
    };
    switch (state) {
    case GameState::MAINMENU: {
        if (findMenuButtons(world(), "Play").empty()) {
            wait(0.3);
            return;
        }
        if (chance(0.05)) return tap("Settings");
        if (chance(0.04)) return tap("LevelScreen");
        if (chance(temper_.backChance * 2)) return act("back-key");
        bool canContinue = !findMenuButtons(world(), "Continue").empty();
        tap(canContinue && chance(0.75) ? "Continue" : "Play");
        return;
    }
    case GameState::LOADING:
        // Impatient players switch away or press back while it loads; the screen keeps the key and
        // hands over as usual.
        if (chance(temper_.backgroundChance)) act("pause on"), wait(0.5 + uniform() * 3.0), act("pause off");
        if (chance(temper_.backChance)) act("back-key");
        wait(0.5);
        return;
    case GameState::PAUSED:
        wait(uniform() * 1.5);
        if (GameStateManager::Instance->GetCurrentGameState() != GameState::PAUSED) return;
        if (chance(0.04)) return tap("Restart");
        if (chance(0.4)) return act("back-key");
        return tap("Resume");
    case GameState::LEVEL_FAILED:
        wait(1.0 + uniform() * 2.0);
        if (GameStateManager::Instance->GetCurrentGameState() != GameState::LEVEL_FAILED) return;
        if (findMenuButtons(world(), "Restart").empty()) return;
        ++result_.fails;
        return tap(chance(0.85) ? "Restart" : "Home");
    case GameState::LEVEL_COMPLETE: {
        // Back on the popup after going on from it (the back key on the loading screen): the win stands.
        if (won_) throw Stop{Outcome::Won, ""};
        won_ = true;
        wonMinutes_ = static_cast<double>(FrameWatch::frames) * kFrameStep / 60.0;
        if (!chance(0.4)) throw Stop{Outcome::Won, ""};
        // Some players go on from the popup; the session ends on the screen that follows.
        wait(1.0 + uniform() * 2.0);
        const char* next[] = {"Restart", "Home", "Next"};
        return tap(next[between(0, 2)]);
    }
    case GameState::SETTINGS:
    case GameState::LEVEL_SELECTION:
        wait(0.3 + uniform());
        if (chance(0.3)) return act("back-key");
        return tap("close");
    case GameState::GAME_QUIT:
        wait(0.3);
        return tap("Resume");
    default:
        wait(0.3);
        act("back-key");
        return;
    }
}

void Session::onGameplay() {
    if (world().find(sdk::ads::AdView::CloseButtonName)) {
        goal_ = "an ad on screen";
        wait(0.5);
        return;
    }
    if (GameManager::RunHasEnded()) {
        // Caught, or the ending plays: nothing to do until its popup is up.
        goal_ = "watching the run end";
        wait(0.5);
        return;
    }
    bool closeUp = false;
    for (PuzzleHandler* h : world().findObjectsOfType<PuzzleHandler>())
        closeUp = closeUp || h->openCloseUp() || (h->DialerPuzzle && h->DialerPuzzle->activeInHierarchy());
    for (DiscPuzzleHandler* disc : world().findObjectsOfType<DiscPuzzleHandler>()) closeUp = closeUp || disc->openView();
    if (closeUp) {
        disturb();
        if (temper_.randomInput && chance(0.1)) return randomInput();
        if (GameStateManager::Instance && GameStateManager::Instance->GetCurrentGameState() == GameState::GAMEPLAY)
            solveCloseUp();
        return;
    }
    bool crossing = SceneSwitchEffect::Instance && SceneSwitchEffect::Instance->isCrossing();
    engine::Joystick* stick = nullptr;
    for (engine::Joystick* j : world().findObjectsOfType<engine::Joystick>())
        if (j->isActiveAndEnabled()) stick = j;
    engine::GameObject* body = player();
    if (crossing || !stick || !body || !body->activeInHierarchy()) {
        goal_ = crossing ? "crossing the mirror" : "waiting for control (intro, cinematic)";
        disturb();
        wait(0.5);
        return;
    }
    disturb();
    if (!GameStateManager::Instance || GameStateManager::Instance->GetCurrentGameState() != GameState::GAMEPLAY) return;
    if (temper_.randomInput && chance(0.12)) return randomInput();
    if (temper_.lingers && !lingered_ && !StaticManager::Instance().isRealWorld && chance(0.08)) return linger();
    playStep();
}

void Session::disturb() {
    if (chance(temper_.pauseChance)) {
        if (tryAct("tap-button Pause")) return;
    }
    if (chance(temper_.backChance)) return act("back-key");
    // A look at the hints now and then, as a stuck player does.
    if (chance(0.01) && GameManager::Instance && GameManager::Instance->uiManager &&
        shown(GameManager::Instance->uiManager->HintsBtn) && GameManager::Instance->uiManager->HintsBtn->isInteractable()) {
        tryAct("tap-action HintsBtn"); // the interface may be put away (a close-up): then nothing to tap
        return;
    }
    if (chance(temper_.backgroundChance)) {
        act("pause on");
        wait(0.5 + uniform() * 5.0);
        act("pause off");
        return;
    }
    // Now and then the phone kills the game, and the player starts it again.
    if (chance(0.002)) act("relaunch");
}

void Session::randomInput() {
    int w = std::max(1, world().screenWidth()), h = std::max(1, world().screenHeight());
    auto x = [&] { return number(uniform() * w); };
    auto y = [&] { return number(uniform() * h); };
    switch (between(0, 4)) {
    case 0: act("tap " + x() + " " + y()); break;
    case 1: act("drag " + x() + " " + y() + " " + x() + " " + y() + " " + std::to_string(between(2, 30))); break;
    case 2: act("joystick " + number(uniform() * 2 - 1) + " " + number(uniform() * 2 - 1) + " " + number(uniform())); break;
    case 3: act("look " + number((uniform() * 2 - 1) * 600) + " " + number((uniform() * 2 - 1) * 200)); break;
    default: act("hold " + x() + " " + y() + " " + number(uniform())); break;
    }
}

} // namespace bot
