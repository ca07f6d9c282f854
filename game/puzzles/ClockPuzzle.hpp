#pragma once
// One touch-operated part of a camera close-up puzzle, in four variants chosen by its flags:
//   clock needle (no flag):    a tap turns needleParent +90 about z; after totalRotations turns the
//                              needle is in place, and the second needle in place completes the puzzle
//                              one second after its last turn ends;
//   turning pin (isDiscPuzzle): a tap turns -90 about y; the last tap fires PuzzleCompleteEvent at once;
//   shadow mirror (isShadowPuzzle): a tap turns +30 about x; the puzzle completes one second after the
//                              last turn ends;
//   sliding pin (isDragable):  follows the finger up and down; reaching pinPos's height unlocks
//                              parentDoor and completes the puzzle one second later.
// A completion closes the close-up, advances the saved step (only at the step the part belongs to),
// renews the hint list and, for the clock, plays the mirror-opening animation.
#include <cstdint>

#include "engine/core/Object.hpp"
#include "engine/core/Vector.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/EventList.hpp"
#include "engine/scene/Routine.hpp"

class ClockPuzzle : public engine::Component {
public:
    static constexpr float CompleteDelay = 1.0f;
    static constexpr float MirrorOpeningTime = 1.1f;
    // The sliding pin: the depth in front of the close-up camera at which the finger is read, and the
    // world heights it moves between.
    static constexpr float DragDepth = 3.091002f;
    static constexpr float PinLowest = 1.099f;
    static constexpr float PinHighest = 1.1818f;
    static constexpr double PinTolerance = 0.01;
    static constexpr const char* TapSound = "NeedleTap";
    static constexpr const char* MirrorOpeningSound = "ClockSound";
    static constexpr const char* PuzzleCamTag = "PuzzleCam";

    engine::LayerMask layerMask;
    engine::LayerMask playerLayerMask;
    engine::Ref<engine::GameObject> parentDoor;
    engine::Ref<engine::GameObject> puzzleParent;
    bool isDiscPuzzle = false;
    bool isShadowPuzzle = false;
    bool clockComplete = false;
    engine::Ref<engine::GameObject> needleParent;
    int32_t totalRotations = 0;
    int32_t rotCount = 0;
    int32_t mrotCount = 0;
    float rotTime = 2.0f;
    engine::EventList PuzzleCompleteEvent;
    bool isDragable = false;
    float currentPos = 0.0f;
    float correctPos = 0.0f;
    engine::Ref<engine::GameObject> pinPos;

    void awake() override;
    void onMouseDown() override;
    void onMouseDrag() override;
    void onMouseUp() override;

    void RotateHand();
    void MovePin();
    void TouchDelay();
    void PuzzleComplete();
    // The mirror-opening animation, run by the scene's controller when there is one.
    void StartEndAnimator();
    engine::Routine EndAnimator();

    // Whether a turn may start (no turn under way).
    bool readyToTurn() const { return isRotating; }

    static void reflect(engine::TypeBuilder<ClockPuzzle>& t);

private:
    void StartTurn(engine::Vector3 by);
    void DisableOwnCollider();
    // The saved step this part's completion advances, from its variant at creation: the clock's, the
    // shadow's, or the pins'.
    int OwnStep() const;
    engine::Camera* FindPuzzleCam() const;

    bool isRotating = true;
    bool discPuzzleComplete = false;
    bool shadowPuzzleComplete = false;
    engine::Vector3 currentRot;
    float startPosY = 0.0f;
    engine::Ref<engine::Camera> puzzleCam;
    engine::Vector3 pinStartPos;
    bool mouseDown = false;
    int ownStep = 0;
};
