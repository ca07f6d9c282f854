/*
 * Rebuilds and extends the hint panel from two stored numbers, the current puzzle step and the
 * count of revealed lines. start() calls SetTaskHint(), which clears the old entries, then replays
 * the instruction and the lines already revealed. Button presses reach UpdateHint(), which adds
 * one line and moves the count on. Both paths go through SettingHint(), so entry order, folding
 * and tool tip text are handled in one place.
 */
#include "game/mirror/HintManager.hpp"

#include <algorithm>

#include "engine/scene/GameObject.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/flow/Gameplay.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/flow/UiManager.hpp"

namespace {

UiManager* gameplayInterface() {
    Gameplay* gameplay = Gameplay::Current.get();
    return gameplay ? gameplay->gameplayInterface() : nullptr;
}

void setHintButtonInteractable(bool interactable) {
    if (UiManager* ui = gameplayInterface())
        if (ui->HintsBtn) ui->HintsBtn->interactable = interactable;
}

// Lets StepHints() return a reference even when the step has no entry.
const std::vector<std::string> NoHints;

} // namespace

void HintManager::reflect(engine::TypeBuilder<HintManager>& t) {
    t.base<engine::Component>();
    t.field("hintsList", &HintManager::hintsList);
    t.field("ContentHolder", &HintManager::ContentHolder);
    t.field("HintPrefab", &HintManager::HintPrefab);
    t.field("visibleLines", &HintManager::visibleLines);
    t.method("SetTaskHint", &HintManager::SetTaskHint);
    t.method("CallHintOnScreen", &HintManager::CallHintOnScreen);
    t.method("UpdateHint", &HintManager::UpdateHint);
}

void HintManager::start() {
    SetTaskHint();
    CallHintOnScreen();
}

void HintManager::SetTaskHint() {
    if (ContentHolder) {
        const auto& children = ContentHolder->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            engine::GameObject& entry = (*it)->gameObject();
            // The entry template may be kept inside the panel; it is not an entry.
            if (&entry == HintPrefab.get()) continue;
            // Out of the panel at once; gone at the end of the frame.
            entry.setActive(false);
            world().destroy(&entry);
        }
    }
    setHintButtonInteractable(true);
    // A negative step shows the instruction of step 0, while StepHints() gives it no lines, so the
    // button ends up off.
    const std::size_t step = static_cast<std::size_t>(std::max(0, PreferenceHandler::currentPuzzle()));
    if (step < hintsList.size()) {
        SettingHint(hintsList[step].Instruction);
        if (UiManager* ui = gameplayInterface()) {
            // The button belongs to the interface, so the callback holds a Ref it can test instead
            // of a bare this.
            engine::Ref<HintManager> self(this);
            UiManager::bindButton(ui->HintsBtn, [self] {
                if (self) self->UpdateHint();
            });
        }
    }
    const std::vector<std::string>& lines = StepHints();
    // SettingHint() overwrites the tool tip text each time, so after the loop it holds the newest
    // replayed line, or the instruction if none is revealed.
    const int revealed = StaticManager::Instance().CurrentHint;
    for (int i = 0; i < revealed && static_cast<std::size_t>(i) < lines.size(); ++i)
        SettingHint(lines[static_cast<std::size_t>(i)]);
    // A step without hint lines (or beyond the list) has nothing to reveal.
    if (lines.empty()) setHintButtonInteractable(false);
}

void HintManager::SettingHint(const std::string& text) {
    if (HintPrefab) {
        engine::GameObject* entry = world().instantiate(*HintPrefab, ContentHolder.get());
        if (entry) {
            entry->setActive(true);
            if (auto* label = entry->getComponentInChildren<engine::Text>(true)) label->setText(text);
            if (ContentHolder) entry->transform().setParent(ContentHolder.get(), false);
            entry->transform().setAsFirstSibling();
        }
        // Runs after the move to the top, because folding counts entries in sibling order.
        foldOlderLines();
    }
    if (UiManager* ui = gameplayInterface())
        if (ui->ItemToolTip) ui->ItemToolTip->setText(text);
}

void HintManager::UpdateHint() {
    const std::vector<std::string>& lines = StepHints();
    int& revealed = StaticManager::Instance().CurrentHint;
    if (revealed < 0 || static_cast<std::size_t>(revealed) >= lines.size()) {
        setHintButtonInteractable(false);
        return;
    }
    SettingHint(lines[static_cast<std::size_t>(revealed)]);
    CallHintOnScreen(); // the tool tip comes back with the new line
    // After the last line the count stays at that line's index.
    if (static_cast<std::size_t>(revealed) + 1 == lines.size()) setHintButtonInteractable(false);
    else revealed += 1;
}

void HintManager::CallHintOnScreen() {
    if (UiManager* ui = gameplayInterface()) ui->PlayToolTipEntrance();
}

void HintManager::RenewForNewStep() {
    // Zeroed before the renewal, since a panel rebuilt with the old count would reveal that many
    // lines of the new step.
    StaticManager::Instance().CurrentHint = 0;
    if (Gameplay* gameplay = Gameplay::Current.get()) gameplay->RenewHints();
}

std::vector<engine::GameObject*> HintManager::entries() const {
    std::vector<engine::GameObject*> found;
    if (!ContentHolder) return found;
    for (engine::Transform* child : ContentHolder->children()) {
        engine::GameObject& entry = child->gameObject();
        // Destroyed entries linger until the frame ends; counting them would use up visibleLines
        // for lines just cleared.
        if (&entry == HintPrefab.get() || entry.isBeingDestroyed()) continue;
        found.push_back(&entry);
    }
    return found;
}

void HintManager::foldOlderLines() {
    int shown = 0;
    // With visibleLines 2 and four entries, the top two are switched on and the other two off.
    for (engine::GameObject* entry : entries()) entry->setActive(visibleLines <= 0 || shown++ < visibleLines);
}

namespace {
std::string labelOf(const engine::GameObject& entry) {
    auto* label = entry.getComponentInChildren<engine::Text>(true);
    return label ? label->text : std::string();
}
} // namespace

std::vector<std::string> HintManager::panelLines() const {
    std::vector<std::string> lines;
    for (engine::GameObject* entry : entries()) lines.push_back(labelOf(*entry));
    return lines;
}

std::vector<std::string> HintManager::shownLines() const {
    std::vector<std::string> lines;
    for (engine::GameObject* entry : entries())
        if (entry->activeSelf()) lines.push_back(labelOf(*entry));
    return lines;
}

const std::vector<std::string>& HintManager::StepHints() const {
    const int step = PreferenceHandler::currentPuzzle();
    if (step < 0 || static_cast<std::size_t>(step) >= hintsList.size()) return NoHints;
    return hintsList[static_cast<std::size_t>(step)].Hint;
}
