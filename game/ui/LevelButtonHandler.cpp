/*
 * Sets up a level button from the saved progress and turns a tap into a scene load. On start the
 * button writes its number, binds its click and picks a look, which sets the icon, the number and
 * the markers. A tap leaves the level and the scene path in Utilities and enters the loading
 * state. Progress is read once, so a later change does not reach a button that has already
 * started.
 */
#include "game/ui/LevelButtonHandler.hpp"

#include <string>

#include "game/audio/SoundsManager.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/Utilities.hpp"
#include "game/services/GAHandler.hpp"

namespace {
void setShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->setActive(shown);
}
} // namespace

void LevelButtonHandler::reflect(engine::TypeBuilder<LevelButtonHandler>& t) {
    t.base<engine::Component>();
    t.field("levelNo", &LevelButtonHandler::levelNo);
    t.field("levelToLoad", &LevelButtonHandler::levelToLoad);
    t.field("isSpecialLevel", &LevelButtonHandler::isSpecialLevel);
    t.field("levelNoTxt", &LevelButtonHandler::levelNoTxt);
    t.field("levelNoCaption", &LevelButtonHandler::levelNoCaption);
    t.field("iconImage", &LevelButtonHandler::iconImage);
    t.field("lockedSprite", &LevelButtonHandler::lockedSprite);
    t.field("unlockedSprite", &LevelButtonHandler::unlockedSprite);
    t.field("currentSprite", &LevelButtonHandler::currentSprite);
    t.field("tick", &LevelButtonHandler::tick);
    t.field("spinner", &LevelButtonHandler::spinner);
    t.field("GreenStar", &LevelButtonHandler::GreenStar);
    t.field("OrangeStars", &LevelButtonHandler::OrangeStars);
    t.method("OnButtonPressed", &LevelButtonHandler::OnButtonPressed);
}

LevelButtonHandler::Look LevelButtonHandler::LookFor(int32_t level, int32_t puzzle) {
    // With progress 5, level 4 is completed, 5 is current and 6 is locked. The bound on the second
    // test keeps a number beyond the last level from ever looking current.
    if (level < puzzle) return Look::Completed;
    if (level == puzzle && level <= Utilities::TOTAL_LEVELS) return Look::Current;
    return Look::Locked;
}

engine::Button* LevelButtonHandler::OwnButton() const { return getComponent<engine::Button>(); }

void LevelButtonHandler::start() {
    if (levelNoTxt) levelNoTxt->setText(std::to_string(levelNo));
    if (levelNoCaption) levelNoCaption->setText(std::to_string(levelNo));
    engine::Button* button = OwnButton();
    if (button) {
        // A listener left in place would run beside the new one, so the list is emptied first and
        // a tap runs OnButtonPressed once.
        button->onClick.removeAllListeners();
        // The listener holds a checked reference instead of a bare pointer, so a tap after the
        // component has gone does nothing.
        button->onClick.addListener([self = engine::Ref<LevelButtonHandler>(this)] {
            if (self) self->OnButtonPressed();
        });
    }
    int32_t puzzle = PreferenceHandler::currentPuzzle();
    if (isSpecialLevel) {
        // A special button keeps its authored look. With progress 5, one for level 4 is left as it
        // is and one for level 5 or above is disabled.
        if (levelNo >= puzzle && button) button->interactable = false;
        return;
    }
    ShowLook(LookFor(levelNo, puzzle));
}

void LevelButtonHandler::ShowLook(Look look) {
    auto showIcon = [this](const std::string& sprite) {
        if (iconImage) iconImage->sprite = sprite;
    };
    // The big number and the caption are switched in opposition, so with both set just one of them
    // shows.
    auto showNumber = [this](bool shown) {
        if (levelNoTxt) levelNoTxt->setEnabled(shown);
        if (levelNoCaption) levelNoCaption->setEnabled(!shown);
    };
    switch (look) {
    // A marker that a look does not mention stays as authored: OrangeStars here, GreenStar in the
    // current look. The locked look sets all four.
    case Look::Completed:
        showIcon(unlockedSprite);
        showNumber(false);
        setShown(tick, true);
        setShown(GreenStar, true);
        setShown(spinner, false);
        return;
    case Look::Current:
        showIcon(currentSprite);
        showNumber(true);
        setShown(tick, true);
        setShown(spinner, true);
        setShown(OrangeStars, true);
        return;
    case Look::Locked:
        showIcon(lockedSprite);
        showNumber(false);
        setShown(tick, false);
        setShown(spinner, false);
        setShown(GreenStar, false);
        setShown(OrangeStars, false);
        // Locking is the only look that touches interactable, and nothing here sets it back.
        if (engine::Button* button = OwnButton()) button->interactable = false;
        return;
    }
}

void LevelButtonHandler::OnButtonPressed() {
    if (SoundsManager::Instance) SoundsManager::Instance->PlaySound(SoundClipName::BUTTON_CLICK);
    // The level and the path are stored before the state changes, because the loading popup takes
    // its path from Utilities.
    Utilities::currentSelectedLevel = levelNo;
    Utilities::nextSceneToLoadPath = Utilities::GAMEPLAY_SCENE_PATH;
    GAHandler::LogDesignEvent("MainMenu:LevelScreen:Level" + std::to_string(levelToLoad) + "Tap");
    if (GameStateManager::Instance) GameStateManager::Instance->ChangeGameState(GameState::LOADING);
}
