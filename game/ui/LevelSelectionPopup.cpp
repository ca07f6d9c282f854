/*
 * Fills the level selection when the popup starts: it draws the coin balance, then copies the
 * button template under the placeholder once per level. A copy receives only its number and object
 * name here; its text, look and click handler are its own work when it starts.
 */
#include "game/ui/LevelSelectionPopup.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/scene/World.hpp"
#include "game/audio/SoundsManager.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/Utilities.hpp"
#include "game/ui/LevelButtonHandler.hpp"

void LevelSelectionPopup::reflect(engine::TypeBuilder<LevelSelectionPopup>& t) {
    t.base<PopupBase>();
    t.field("coinsTxt", &LevelSelectionPopup::coinsTxt);
    t.field("lvlBtnPlaceholder", &LevelSelectionPopup::lvlBtnPlaceholder);
    t.field("levelBtn", &LevelSelectionPopup::levelBtn);
    t.method("OnButtonClick", &LevelSelectionPopup::OnButtonClick);
    t.method("UpdateUI", &LevelSelectionPopup::UpdateUI);
}

void LevelSelectionPopup::start() {
    UpdateUI();
    CreateLevelButtons();
}

void LevelSelectionPopup::CreateLevelButtons() {
    // Without a template or a placeholder the popup still opens and can be closed, but it gets no
    // level buttons.
    if (!levelBtn || !lvlBtnPlaceholder) {
        engine::Log::errorf("LevelSelectionPopup: ", gameObject().name(), " has no level button template or placeholder");
        return;
    }
    // The last level is included: with 29 levels this makes 28 copies, numbered 2 to 29.
    for (int level = FirstCreatedLevel; level <= Utilities::TOTAL_LEVELS; ++level) {
        LevelButtonHandler* copy = world().instantiate(*levelBtn, lvlBtnPlaceholder.get());
        if (!copy) {
            // Every later copy would fail the same way.
            engine::Log::errorf("LevelSelectionPopup: ", gameObject().name(), ": the level button template \"",
                                levelBtn->gameObject().name(), "\" cannot be copied");
            return;
        }
        // Set before the copy is activated, because the button's start writes this number into its
        // texts and compares it with the saved progress.
        copy->levelNo = level;
        copy->gameObject().setName("Level" + std::to_string(level));
        // The template is kept inactive so that it never counts as a level of its own.
        copy->gameObject().setActive(true);
    }
}

void LevelSelectionPopup::OnButtonClick(std::string btnEvent) {
    if (SoundsManager::Instance) SoundsManager::Instance->PlaySound(SoundClipName::BUTTON_CLICK);
    if (btnEvent == "close") OnBackButtonPressed();
}

void LevelSelectionPopup::UpdateUI() {
    if (coinsTxt) coinsTxt->setText(std::to_string(PreferenceHandler::coins()));
}
