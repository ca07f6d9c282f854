/*
 * Drives the gameplay buttons and the tool-tip text. The static helpers change one button's
 * run-time click actions or visibility; offerAction() and hideActions() build on showButton() to
 * leave at most one of five buttons visible. Offering does not bind, so a caller sets the click
 * action itself. PlayToolTipEntrance() shows the text and leaves its removal to the fadeToolTip()
 * coroutine, whose handle toolTipRoutine_ lets a new entrance cancel the old fade.
 */
#include "game/flow/UiManager.hpp"

#include <string>

#include "engine/anim/Tintable.hpp"
#include "engine/core/Mathf.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Time.hpp"
#include "engine/tween/TransformTween.hpp"

namespace {
// The same names appear in reflect() and buttonNamed(); a button added to one belongs in all
// three. A loop over the list ends at nullptr.
const char* const kButtonNames[] = {"ItemPick", "ItemPlace", "SceneSwitch", "OpenDoors",
                                    "ItemDrop", "HintsBtn",  "mirrorInteract", nullptr};
} // namespace

void ActionLabel::reflect(engine::TypeBuilder<ActionLabel>& t) {
    t.field("action", &ActionLabel::action);
    t.field("label", &ActionLabel::label);
}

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
    t.field("actionLabels", &UiManager::actionLabels);
    t.field("toolTipSeconds", &UiManager::toolTipSeconds);
    t.field("toolTipFadeSeconds", &UiManager::toolTipFadeSeconds);
    t.method("PlayToolTipEntrance", &UiManager::PlayToolTipEntrance);
}

void UiManager::bindButton(const engine::Ref<engine::Button>& button, std::function<void()> action) {
    if (!button) return;
    button->onClick.removeAllListeners();
    button->onClick.addListener(std::move(action));
}

void UiManager::clearButton(const engine::Ref<engine::Button>& button) {
    if (button) button->onClick.removeAllListeners();
}

// Nothing is removed first, so repeated calls without bindButton() or clearButton() in between
// stack up actions.
void UiManager::addAction(const engine::Ref<engine::Button>& button, std::function<void()> action) {
    if (button) button->onClick.addListener(std::move(action));
}

void UiManager::showButton(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->gameObject().setActive(shown);
}

bool UiManager::isShown(const engine::Ref<engine::Button>& button) {
    return button && button->gameObject().activeSelf();
}

void UiManager::offerAction(const engine::Ref<engine::Button>& button, GameAction action) {
    // The offered button is skipped so that it is not switched off and on again. ItemDrop and
    // HintsBtn are not in the group and keep their state. An empty reference hides the whole group
    // and stops there.
    for (const engine::Ref<engine::Button>* other : {&ItemPick, &ItemPlace, &OpenDoors, &SceneSwitch, &mirrorInteract})
        if (other->get() != button.get()) showButton(*other, false);
    if (!button) return;
    const std::string label = labelFor(action);
    // Setting the word before showing the button keeps the previous action's word from appearing;
    // an action without a label leaves the text as it was.
    if (auto* text = button->gameObject().getComponentInChildren<engine::Text>(true); text && !label.empty())
        text->setText(label);
    showButton(button, true);
}

void UiManager::hideActions() {
    for (const engine::Ref<engine::Button>* button : {&ItemPick, &ItemPlace, &OpenDoors, &SceneSwitch, &mirrorInteract})
        showButton(*button, false);
}

std::string UiManager::labelFor(GameAction action) const {
    for (const ActionLabel& entry : actionLabels)
        if (entry.action == action) return entry.label;
    return {};
}

std::string UiManager::buttonLabel(const engine::Ref<engine::Button>& button) {
    if (!button) return {};
    auto* text = button->gameObject().getComponentInChildren<engine::Text>(true);
    return text ? text->text : std::string();
}

void UiManager::PlayToolTipEntrance() {
    if (!ItemToolTip) return;
    engine::GameObject& tip = ItemToolTip->gameObject();
    tip.setActive(true);
    // Enabling a tween component already plays it; playing again from the start keeps one entrance per call.
    for (engine::TransformTween* tween : tip.getComponents<engine::TransformTween>())
        if (tween->enabled()) tween->playForward();
    // An earlier fade still running would go on lowering the alpha and then hide the text, so it
    // is stopped before the alpha is restored.
    stopCoroutine(toolTipRoutine_);
    engine::Color shown = ItemToolTip->color();
    shown.a = 1.0f;
    ItemToolTip->setColor(shown);
    // With toolTipSeconds at zero or below no fade starts and the text stays up.
    if (toolTipSeconds > 0.0f && isActiveAndEnabled()) toolTipRoutine_ = startCoroutine(fadeToolTip());
}

engine::Routine UiManager::fadeToolTip() {
    co_await engine::wait(toolTipSeconds);
    // With the default 0.5 s fade, t = 0.1 gives alpha 1 - 0.2 = 0.8. A fade time of zero skips
    // the loop, so nothing is divided by it. The reference is tested again each round because the
    // text can go away between frames.
    for (float t = 0.0f; ItemToolTip && t < toolTipFadeSeconds; t += engine::Time::deltaTime()) {
        engine::Color c = ItemToolTip->color();
        c.a = 1.0f - engine::Mathf::clamp01(t / toolTipFadeSeconds);
        ItemToolTip->setColor(c);
        co_await engine::nextFrame();
    }
    if (!ItemToolTip) co_return;
    ItemToolTip->gameObject().setActive(false);
    // The alpha goes back to 1 on the now inactive object, so whatever activates it next finds it
    // opaque.
    engine::Color c = ItemToolTip->color();
    c.a = 1.0f;
    ItemToolTip->setColor(c);
}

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
