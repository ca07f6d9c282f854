#pragma once
// The disc puzzle behind the living-room cabinet. Operating the cabinet at the disc step opens a
// close-up view (an instance of puzzleObject under puzzleSpawnPos): spin the disc a quarter turn at a
// time until it stands right, then drag the pin into its slot. The slot takes the pin only while the disc
// stands right; placing it closes the view, unlocks the cabinet and advances the saved step.
//
// The disc stands right when its spin angle (local z) is a whole number of turns: the scene places the
// disc so that its rest orientation is the right one, and starts it turned away from it.
#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/data/Translation.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Transform.hpp"

class DiscPuzzleDoor;
class DiscPuzzleUIHandler;
class Drag;

class DiscPuzzleHandler : public engine::Component {
public:
    static constexpr int DiscStep = 2;
    static constexpr float RightTolerance = 0.1f;
    static constexpr float ViewOrthographicSize = 0.15f;
    static constexpr const char* PinsText = engine::playerText("Rotate the pins to the correct position.");

    engine::Ref<DiscPuzzleDoor> door;
    bool isPuzzleComplete = false;
    engine::Ref<engine::Transform> puzzleSpawnPos;
    engine::Ref<engine::GameObject> puzzleObject;
    engine::Ref<engine::GameObject> discObject;
    float rotationTime = 1.0f;
    engine::Ref<Drag> pinToDrag;

    void start() override;

    void StartPuzzle();
    void DestoryPuzzle();
    void SpinDisc();
    void RotationComplete();
    void OnPinDragComplete();

    // Read from the disc itself, so it holds whatever view is open.
    bool DiscStandsRight() const;
    // The open view instance, or null.
    engine::GameObject* openView() const { return view.get(); }
    DiscPuzzleUIHandler* viewHandler() const;

    static void reflect(engine::TypeBuilder<DiscPuzzleHandler>& t);

private:
    void ShowGameplayInterface(bool shown);

    engine::Ref<DiscPuzzleUIHandler> spinPuzzleUIObject;
    engine::Ref<engine::GameObject> view;
};
