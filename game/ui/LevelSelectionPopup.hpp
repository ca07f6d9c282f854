#pragma once
// The popup of LEVEL_SELECTION: the coin balance and one button per level from 2 to 29, each copied
// from the template and numbered before its own first frame.
#include <string>

#include "engine/data/Reflection.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/PopupBase.hpp"

class LevelButtonHandler;

class LevelSelectionPopup : public PopupBase {
public:
    engine::Ref<engine::Text> coinsTxt;
    engine::Ref<engine::Transform> lvlBtnPlaceholder;
    engine::Ref<LevelButtonHandler> levelBtn;

    static constexpr int FirstCreatedLevel = 2;

    void start() override;

    void OnButtonClick(std::string btnEvent);
    void UpdateUI() override;

    static void reflect(engine::TypeBuilder<LevelSelectionPopup>& t);

private:
    void CreateLevelButtons();
};
