#pragma once
// One level of the level selection. On its first frame it shows one of three looks from the saved
// progress p: completed (below p), current (p itself, up to the last level) or locked; a special button
// only locks at or beyond p. Tapping it starts the gameplay scene at that level; nothing is reset.
#include <cstdint>
#include <string>

#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

class LevelButtonHandler : public engine::Component {
public:
    int32_t levelNo = 0;
    int32_t levelToLoad = 0;
    bool isSpecialLevel = false;
    engine::Ref<engine::Text> levelNoTxt;
    // A smaller number shown whenever the big one is hidden (completed and locked looks), so every
    // button tells its level at a glance; optional.
    engine::Ref<engine::Text> levelNoCaption;
    engine::Ref<engine::Image> iconImage;
    std::string lockedSprite;
    std::string unlockedSprite;
    std::string currentSprite;
    engine::Ref<engine::GameObject> tick;
    engine::Ref<engine::GameObject> spinner;
    engine::Ref<engine::GameObject> GreenStar;
    engine::Ref<engine::GameObject> OrangeStars;

    enum class Look { Completed, Current, Locked };
    // The look of a non-special button for the stored progress.
    static Look LookFor(int32_t levelNo, int32_t puzzle);

    void start() override;
    void OnButtonPressed();

    static void reflect(engine::TypeBuilder<LevelButtonHandler>& t);

private:
    engine::Button* OwnButton() const;
    void ShowLook(Look look);
};
