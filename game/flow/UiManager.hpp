#pragma once
// The gameplay interface of a world scene: the action buttons the interaction scanner binds, the task
// tool-tip text and a few objects nothing reads. The gameplay controller hides and shows the whole
// interface by deactivating and activating this component's object.
//
// Binding a button means removing the click actions added at run time (the actions the scene configured
// stay) and adding one; showing or hiding it means activating or deactivating its object. Every helper
// here accepts an empty reference and then does nothing, since `mirrorInteract` is optional.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/data/Codec.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"

// What a tap on an action button does; each has its label in the interface's data.
enum class GameAction { Take, Open, Close, Use, Read, Cross, Place, Talk, Look };

struct ActionLabel {
    GameAction action = GameAction::Take;
    std::string label;

    static void reflect(engine::TypeBuilder<ActionLabel>& t);
};

class UiManager : public engine::Component {
public:
    engine::Ref<engine::Button> ItemPick;
    engine::Ref<engine::Button> ItemPlace;
    engine::Ref<engine::Button> SceneSwitch;
    engine::Ref<engine::Button> OpenDoors;
    engine::Ref<engine::Button> ItemDrop;
    engine::Ref<engine::Button> HintsBtn;
    engine::Ref<engine::Button> mirrorInteract;
    engine::Ref<engine::Text> ItemToolTip;
    // Not read by any operation; kept so scenes can name them.
    engine::Ref<engine::GameObject> PlayerUi;
    engine::Ref<engine::GameObject> Hint;
    engine::Ref<engine::GameObject> joyStick;
    engine::Ref<engine::GameObject> Overlay;
    engine::Ref<engine::Canvas> puzzleCanvas;
    // The word each action button shows for what its tap does.
    std::vector<ActionLabel> actionLabels;
    // How long the tool tip stays after its entrance before it fades, and the fade, in seconds of game time.
    float toolTipSeconds = 4.0f;
    float toolTipFadeSeconds = 0.5f;

    // Removes the run-time click actions, then adds `action`.
    static void bindButton(const engine::Ref<engine::Button>& button, std::function<void()> action);
    // Removes the run-time click actions only.
    static void clearButton(const engine::Ref<engine::Button>& button);
    // Adds `action` after whatever the button already runs.
    static void addAction(const engine::Ref<engine::Button>& button, std::function<void()> action);
    // Activates or deactivates the button's object.
    static void showButton(const engine::Ref<engine::Button>& button, bool shown);
    static bool isShown(const engine::Ref<engine::Button>& button);

    // The action buttons (pick, place, doors, crossing, mirror talk) share one spot: showing one for what
    // the crosshair rests on hides the others, and its label says what the tap does.
    void offerAction(const engine::Ref<engine::Button>& button, GameAction action);
    void hideActions();
    // The label text for an action: its entry in actionLabels, or empty.
    std::string labelFor(GameAction action) const;
    // The text a button shows (its first text below it), or empty.
    static std::string buttonLabel(const engine::Ref<engine::Button>& button);

    // The tool tip's entrance: the forward movement and forward scale configured on the text's object
    // (TweenPosition, TweenScale), played from their start. The text object is activated first; it
    // fades out toolTipSeconds later, so the instruction does not stay over the view.
    void PlayToolTipEntrance();

    // Every action button by its field name, for scenarios and tests; empty for an unknown name.
    engine::Ref<engine::Button> buttonNamed(const std::string& fieldName) const;
    static const char* const* buttonNames(); // null-terminated, in field order

    static void reflect(engine::TypeBuilder<UiManager>& t);

private:
    engine::Routine fadeToolTip();
    engine::Coroutine toolTipRoutine_;
};

VITRAK_ENUM_NAMES(GameAction, {{"Take", 0}, {"Open", 1}, {"Close", 2}, {"Use", 3}, {"Read", 4}, {"Cross", 5},
                               {"Place", 6}, {"Talk", 7}, {"Look", 8}});
