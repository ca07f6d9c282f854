/*
 * Lets scenario scripts tap menu buttons and check which popup is open. A tap resolves its word to
 * a list of buttons, first by the event they send and then by object name, and goes ahead only if
 * the result is one button or several at the same spot. If nothing tappable matches, a second
 * search without the tappable filter tells a disabled button from a missing one. The popup
 * expectations read MenusManager::currentPopup() and compare object names.
 */
#include "game/ui/MenuScenarioCommands.hpp"

#include <mutex>
#include <optional>
#include <variant>

#include "engine/platform/ScenarioRunner.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UiDriver.hpp"
#include "game/ui/MenusManager.hpp"

namespace {

using engine::ScenarioRunner;
using Args = ScenarioRunner::Args;

bool sendsEvent(const engine::Button& button, const std::string& btnEvent) {
    for (const engine::PersistentCall& call : button.onClick.persistentCalls()) {
        // get_if yields null when the call's argument is not text, so such calls are passed over
        // instead of throwing.
        const auto* text = std::get_if<std::string>(&call.argument);
        if (text && *text == btnEvent) return true;
    }
    return false;
}

bool tappable(const engine::Button& button) { return button.isActiveAndEnabled() && button.isInteractable(); }

std::vector<engine::Button*> matching(engine::World& world, const std::string& word, bool byEvent, bool onlyTappable) {
    std::vector<engine::Button*> found;
    // The search takes in inactive objects too; the filter below drops them for a tap, while the
    // failure message of tapButton needs them to name buttons that exist but cannot be tapped.
    for (engine::Button* button : world.findObjectsOfType<engine::Button>(true)) {
        if (onlyTappable && !tappable(*button)) continue;
        bool match = byEvent ? sendsEvent(*button, word) : button->gameObject().name() == word;
        if (match) found.push_back(button);
    }
    return found;
}

std::string describe(const std::vector<engine::Button*>& buttons) {
    std::string names;
    // Two buttons named Play and Home come out as "Play", "Home", quotes included; an empty list
    // gives an empty string.
    for (const engine::Button* b : buttons) names += (names.empty() ? "\"" : ", \"") + b->gameObject().name() + "\"";
    return names;
}

// Buttons drawn exactly over one another (a popup opened again over its earlier copy) are one place for a
// finger: the tap lands on the one on top.
bool oneSpotOnScreen(engine::World& world, const std::vector<engine::Button*>& buttons) {
    // The list must not be empty, since its first button is the reference point for the others. A
    // button without a screen point makes the answer false, so the tap is then reported as
    // ambiguous.
    engine::UiDriver driver(world);
    std::optional<engine::Vector2> first = driver.screenPointOf(buttons.front()->gameObject());
    if (!first) return false;
    for (engine::Button* b : buttons) {
        std::optional<engine::Vector2> p = driver.screenPointOf(b->gameObject());
        // The limit is on the squared distance, so points up to half a unit apart count as one. An
        // offset of (0.3, 0.3) gives 0.18 and passes; (0.4, 0.4) gives 0.32 and does not.
        if (!p || (*p - *first).sqrMagnitude() > 0.25f) return false;
    }
    return true;
}

void tapButton(ScenarioRunner& r, const Args& a) {
    // The code after each r.fail relies on that call not returning: past these checks,
    // found.front() needs a list with at least one button.
    std::vector<engine::Button*> found = findMenuButtons(r.world(), a[0]);
    if (found.size() > 1 && !oneSpotOnScreen(r.world(), found)) r.fail(std::to_string(found.size()) + " buttons match \"" + a[0] + "\": " + describe(found));
    if (found.empty()) {
        // Searches in the same order as findMenuButtons, event first and name second, so the
        // message speaks of the buttons the tap would have found had they been enabled.
        std::vector<engine::Button*> idle = matching(r.world(), a[0], true, false);
        if (idle.empty()) idle = matching(r.world(), a[0], false, false);
        if (!idle.empty()) r.fail("\"" + a[0] + "\" matches only inactive or non-interactable buttons: " + describe(idle));
        r.fail("no button sends the event or is named \"" + a[0] + "\"");
    }
    engine::UiDriver driver(r.world(), r.frameStep());
    if (!driver.tap(found.front()->gameObject())) r.fail("the button \"" + a[0] + "\" is not on screen");
}

std::string currentPopupName() {
    if (!MenusManager::Instance) return {};
    PopupBase* popup = MenusManager::Instance->currentPopup();
    // A popup already marked for destruction counts as closed, even if the manager still refers to
    // it.
    if (!popup || popup->gameObject().isBeingDestroyed()) return {};
    return popup->gameObject().name();
}

// A popup's object is the prefab root copied as "<name>(Clone)"; scripts name it by its resource name.
bool popupNamed(const std::string& objectName, const std::string& wanted) {
    return objectName == wanted || objectName == wanted + "(Clone)";
}

void expectPopup(ScenarioRunner& r, const Args& a) {
    std::string name = currentPopupName();
    // An empty name stands for no popup at all, so it is handled first and gets its own message
    // instead of a comparison with "".
    if (name.empty()) r.fail("no popup is open, expected \"" + a[0] + "\"");
    if (!popupNamed(name, a[0])) r.fail("the open popup is \"" + name + "\", expected \"" + a[0] + "\"");
}

void expectNoPopup(ScenarioRunner& r, const Args&) {
    std::string name = currentPopupName();
    if (!name.empty()) r.fail("the popup \"" + name + "\" is open");
}

} // namespace

std::vector<engine::Button*> findMenuButtons(engine::World& world, const std::string& nameOrEvent) {
    std::vector<engine::Button*> found = matching(world, nameOrEvent, true, true);
    // Names are tried only when no tappable button sends the event. If one button sends "Play" and
    // another object is merely named Play, only the first is returned, and the word stays
    // unambiguous.
    if (found.empty()) found = matching(world, nameOrEvent, false, true);
    return found;
}

void registerMenuScenarioCommands() {
    static std::once_flag once;
    // A repeated call does nothing, so each command and expectation is added a single time however
    // often setup code runs this.
    std::call_once(once, [] {
        ScenarioRunner::addCommand("tap-button",
                                   {"NAME_OR_EVENT — tap the one active, interactable button whose click list "
                                    "sends this button event, or else whose object is named so",
                                    1, 1, tapButton});
        ScenarioRunner::addExpectation("popup", {"NAME — the menu manager's open popup is this resource", 1, 1, expectPopup});
        ScenarioRunner::addExpectation("no-popup", {"— the menu manager has no popup open", 0, 0, expectNoPopup});
    });
}
