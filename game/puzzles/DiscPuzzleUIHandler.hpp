#pragma once
// The disc puzzle's close-up view: its spin and back buttons call Rotate and BackButton from the view's
// own data.
#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"

class DiscPuzzleHandler;

class DiscPuzzleUIHandler : public engine::Component {
public:
    static constexpr const char* CloseEvent = "Gameplay:Puzzle:DiscPuzzle:Close";

    bool isDiscPuzzle = false;
    engine::Ref<DiscPuzzleHandler> puzzleHandler;
    engine::Ref<engine::GameObject> spinButton;
    bool isSpinDone = false;

    void Rotate();
    void BackButton();

    static void reflect(engine::TypeBuilder<DiscPuzzleUIHandler>& t);
};
