#pragma once
// One circle of the dial. It follows the finger about the world z axis, keeping the angle at which it
// was gripped under the finger, and on release settles on the nearest quarter turn (ties to the even
// one), closing a share of the gap every frame; after the settle its dial checks the solution.
#include <cstdint>

#include "engine/core/Object.hpp"
#include "engine/core/Vector.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/Component.hpp"

class DialerPuzzleController;

class RotatingCirclesBehaviour : public engine::Component {
public:
    static constexpr float SettleTolerance = 0.2f;
    static constexpr float RadToDeg = 57.29578f;
    // In quarter turns: about a hundredth of a degree either side of half-way is a tie.
    static constexpr double TieTolerance = 1e-4;
    static constexpr const char* TurnSound = "RotatePuz";

    engine::Ref<DialerPuzzleController> minigameController;
    engine::Ref<engine::Camera> cam;
    int32_t circleIndex = 0;
    int32_t currentCount = 0;

    void onMouseDown() override;
    void onMouseDrag() override;
    void onMouseUp() override;
    void update() override;

    // Still settling after a release.
    bool isSettling() const { return pointerUp; }
    engine::Vector3 settleTarget() const { return targetRotation; }

    // The quarter turn a release at this local z angle settles on, in quarter turns (0 .. 4).
    static int NearestQuarter(float angle);

    static void reflect(engine::TypeBuilder<RotatingCirclesBehaviour>& t);

private:
    float FingerAngle() const;
    bool Solved() const;

    float baseAngle = 0.0f;
    bool pointerUp = false;
    engine::Vector3 targetRotation;
    float rotationSpeed = 5.0f;
};
