#pragma once
// The hint panel of a world scene. The current step's instruction is always listed; each press of the
// hint button reveals the step's next hint line until the last has been shown, then the button goes off.
// The tool tip brings each new line (and a new step's instruction) on screen for a while.
// Entries are added on top, so the panel reads newest first with the instruction at the bottom, and the
// tool tip shows the line added last. Past `visibleLines` entries the older ones fold away (kept, not
// shown), so the panel never grows into the controls below it. How many lines are revealed lives in
// StaticManager::CurrentHint, so it survives world crossings.
#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Transform.hpp"
#include "game/mirror/Hints.hpp"

class HintManager : public engine::Component {
public:
    std::vector<Hints> hintsList;
    engine::Ref<engine::Transform> ContentHolder;
    engine::Ref<engine::GameObject> HintPrefab;
    // How many entries the panel shows, newest first; 0 shows them all.
    int visibleLines = 0;

    void start() override;

    void SetTaskHint();
    void CallHintOnScreen();
    void UpdateHint();

    // A step has just been completed: no line of the new step is revealed yet, and the panel of the
    // scene's hint manager shows the new step's instruction.
    static void RenewForNewStep();

    // The panel's lines, top first, folded ones included.
    std::vector<std::string> panelLines() const;
    // The lines the panel shows now, top first.
    std::vector<std::string> shownLines() const;

    static void reflect(engine::TypeBuilder<HintManager>& t);

private:
    void SettingHint(const std::string& text);
    void foldOlderLines();
    // The panel's entries, top first: not the template, not those on their way out.
    std::vector<engine::GameObject*> entries() const;
    // The hint lines of the current step; empty for a step without an entry.
    const std::vector<std::string>& StepHints() const;
};
