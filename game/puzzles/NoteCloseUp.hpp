#pragma once
// The note in the bedside drawer. Tapping the scanner's READ button while it is in view opens its
// close-up: a full-screen view of the paper the right way up (the scene draws it with the interface, the
// clock face's numerals and hands at the time to set, and a line of handwriting). The close-up's first
// button closes it again. Opening raises puzzleStart and closing puzzleEnd, as every close-up does, so the
// gameplay interface steps aside while the paper is read.
#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "game/player/PlayerInteractionWithItems.hpp"

class NoteCloseUp : public engine::Component, public PuzzleEntry {
public:
    // The close-up's interface (a scene object, inactive while the note is not read).
    engine::Ref<engine::GameObject> closeUp;

    void StartPuzzle() override;
    GameAction action() const override { return GameAction::Read; }
    void Close();

    bool isOpen() const;

    static void reflect(engine::TypeBuilder<NoteCloseUp>& t);
};
