/*
 * Gives the action buttons a set of helpers that tolerate empty references, plays the tool tip's
 * entrance and finds buttons by name. The button helpers are static and work on whichever
 * reference they are handed, keeping no record of what is bound. The seven button names appear in
 * kButtonNames, reflect and buttonNamed, so adding or renaming a button means changing all three.
 */
#include "game/flow/UiManager.hpp"

#include <string>

#include "engine/scene/GameObject.hpp"
#include "engine/tween/TransformTween.hpp"

namespace {
// Keep the nullptr last: a loop over this list has no other way to find its end.
const char* const kButtonNames[] = {"ItemPick", "ItemPlace", "SceneSwitch", "OpenDoors",
                                    "ItemDrop", "HintsBtn",  "mirrorInteract", nullptr};
} // namespace

void UiManager::reflect(engine::TypeBuilder<UiManager>& t) {
    t.base<engine::Component>();
    t.field("ItemPick", &UiManager::ItemPick);
    t.field("ItemPlace", &UiManager::ItemPlace);
    t.field("SceneSwitch", &UiManager::SceneSwitch);
    t.field("OpenDoors", &UiManager::OpenDoors);
    t.field("ItemDrop", &UiManager::ItemDrop);
    t.field("HintsBtn", &UiManager::HintsBtn);
    t.field("mirrorInteract", &UiManager::mirrorInteract);
    t.field("ItemToolTip", &UiManager::ItemToolTip);
    t.field("PlayerUi", &UiManager::PlayerUi);
    t.field("Hint", &UiManager::Hint);
    t.field("joyStick", &UiManager::joyStick);
    t.field("Overlay", &UiManager::Overlay);
    t.field("puzzleCanvas", &UiManager::puzzleCanvas);
    // Registered by name, as Splash does for the method it passes to invoke, so the string has to
    // match what callers use.
    t.method("PlayToolTipEntrance", &UiManager::PlayToolTipEntrance);
}

void UiManager::bindButton(const engine::Ref<engine::Button>& button, std::function<void()> action) {
    if (!button) return;
    // Clearing first keeps repeated binds from piling up: after two binds a click runs only the
    // second action.
    button->onClick.removeAllListeners();
    button->onClick.addListener(std::move(action));
}

void UiManager::clearButton(const engine::Ref<engine::Button>& button) {
    if (button) button->onClick.removeAllListeners();
}

void UiManager::addAction(const engine::Ref<engine::Button>& button, std::function<void()> action) {
    // Nothing is removed here, so adding the same action twice makes one click run it twice.
    if (button) button->onClick.addListener(std::move(action));
}

void UiManager::showButton(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->gameObject().setActive(shown);
}

bool UiManager::isShown(const engine::Ref<engine::Button>& button) {
    // An empty reference counts as not shown.
    return button && button->gameObject().activeSelf();
}

void UiManager::PlayToolTipEntrance() {
    if (!ItemToolTip) return;
    engine::GameObject& tip = ItemToolTip->gameObject();
    // Activation comes before the loop, so the tweens are started on an active object; disabled
    // ones are skipped.
    tip.setActive(true);
    // Enabling a tween component already plays it; playing again from the start keeps one entrance per call.
    for (engine::TransformTween* tween : tip.getComponents<engine::TransformTween>())
        if (tween->enabled()) tween->playForward();
}

// The match is exact and case-sensitive. An empty result can mean an unknown name or a known
// button whose field is unset.
engine::Ref<engine::Button> UiManager::buttonNamed(const std::string& fieldName) const {
    if (fieldName == "ItemPick") return ItemPick;
    if (fieldName == "ItemPlace") return ItemPlace;
    if (fieldName == "SceneSwitch") return SceneSwitch;
    if (fieldName == "OpenDoors") return OpenDoors;
    if (fieldName == "ItemDrop") return ItemDrop;
    if (fieldName == "HintsBtn") return HintsBtn;
    if (fieldName == "mirrorInteract") return mirrorInteract;
    return nullptr;
}

const char* const* UiManager::buttonNames() { return kButtonNames; }
