/*
 * Shows and hides one interface object whose active flag is the record of being open, so a
 * repeated open or close returns early and raises no second event.
 */
#include "game/puzzles/NoteCloseUp.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "game/flow/PuzzleEvents.hpp"

void NoteCloseUp::reflect(engine::TypeBuilder<NoteCloseUp>& t) {
    t.base<engine::Component>();
    t.field("closeUp", &NoteCloseUp::closeUp);
}

bool NoteCloseUp::isOpen() const { return closeUp && closeUp->activeSelf(); }

void NoteCloseUp::StartPuzzle() {
    if (!closeUp) {
        engine::Log::errorf("NoteCloseUp on \"", gameObject().name(), "\": no close-up to open");
        return;
    }
    if (isOpen()) return;
    closeUp->setActive(true);
    if (engine::Button* close = closeUp->getComponentInChildren<engine::Button>(true)) {
        // The same button serves every opening; without this, a second opening would add a second
        // listener beside the first.
        close->onClick.removeAllListeners();
        engine::Ref<NoteCloseUp> self(this);
        close->onClick.addListener([self] {
            if (self) self->Close();
        });
    }
    PuzzleEvents::puzzleStart();
}

void NoteCloseUp::Close() {
    if (!isOpen()) return;
    closeUp->setActive(false);
    PuzzleEvents::puzzleEnd();
}
