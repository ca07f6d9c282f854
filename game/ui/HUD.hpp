#pragma once
// The heads-up display of a world scene: the pause and store buttons, the coin counter and an objective
// line that scene events can show. A display registers itself when none is registered or the registered
// one has gone with its scene, so each world scene's display takes over from the last.
#include <string>

#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"

namespace engine {
class Text;
class CanvasGroup;
class GameObject;
} // namespace engine

class HUD : public engine::Component {
public:
    static inline engine::Ref<HUD> _instance;

    engine::Ref<engine::Text> coinsTxt;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<engine::GameObject> objectiveObj;
    engine::Ref<engine::Text> objectivesText;

    // Registers when no display is registered (the last one went with its scene).
    void awake() override;
    // Hands itself to the menu manager, which refreshes every screen's counters.
    void start() override;

    // The one handler of the display's buttons; events it does not list do nothing past the click.
    void OnButtonClicked(const std::string& btnEvent);
    // Nothing on the display needs refreshing; kept so the menu manager can treat every screen alike.
    void UpdateUI();
    // Entry points for scene events.
    void ShowObjective(const std::string& txt);
    void disableHUD();
    // Shows or hides the whole display (not a touch target while hidden): it stays off during the intro.
    void setShown(bool shown);

    static void reflect(engine::TypeBuilder<HUD>& t);
    static void resetToLaunchDefaults();
};
