#pragma once
// The entry point of a puzzle object. Tapping the pick button while it is in view opens the puzzle for
// the saved step: below the dial's step a camera close-up (an instance of CameraPrefab placed at
// CameraView), from it on the dialer panel. Opening raises puzzleStart and closing puzzleEnd; the
// gameplay controller hides and shows the gameplay interface on them and the puzzle setup re-applies the
// step's lists.
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/data/Translation.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Transform.hpp"
#include "game/flow/PuzzleEvents.hpp"
#include "game/player/PlayerInteractionWithItems.hpp"

class PuzzleHandler : public engine::Component, public PuzzleEntry {
public:
    // From this step on the handler opens its dialer panel instead of a camera close-up.
    static constexpr int DialerStep = 3;
    static constexpr const char* ShadowText = engine::playerText("Rotate the mirror to cast shadow on the wall.");
    static constexpr const char* PinsText = engine::playerText("Rotate the pins to the correct position.");

    engine::Ref<engine::Transform> CameraView;
    engine::Ref<engine::GameObject> CameraPrefab;
    engine::Ref<engine::GameObject> DialerPuzzle;

    // The one pair of puzzle notifications the whole game shares.
    static inline engine::Event<>& puzzleStart = PuzzleEvents::puzzleStart;
    static inline engine::Event<>& puzzleEnd = PuzzleEvents::puzzleEnd;

    void StartPuzzle() override;
    void DestoryPuzzle();
    void ClosePuzzlePanel();

    // The rig instance of the open close-up, or empty.
    engine::GameObject* openCloseUp() const { return puzzleCam.get(); }

    static void reflect(engine::TypeBuilder<PuzzleHandler>& t);

private:
    void OpenCameraCloseUp(int step);
    void OpenDialerPanel();

    engine::Ref<engine::GameObject> puzzleCam;
};
