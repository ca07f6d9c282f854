/*
 * Turns a dial circle with the finger and eases it to a quarter turn after release. The press
 * records the grip offset, the drag applies it, and the release picks the target and raises
 * pointerUp; update then closes the gap, stores the count and asks the dial to check. Once the
 * dial is solved, the mouse handlers do nothing.
 */
#include "game/puzzles/RotatingCirclesBehaviour.hpp"

#include <cmath>

#include "engine/core/Mathf.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/input/Input.hpp"
#include "engine/scene/Time.hpp"
#include "engine/scene/Transform.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/puzzles/DialerPuzzleController.hpp"

namespace {

// An angle brought into 0 .. 360.
float wrap360(float degrees) {
    // fmod keeps the sign of its input, so -30 stays -30 and needs a full turn added to become
    // 330.
    float a = std::fmod(degrees, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

// The shortest distance between two angles, whatever turns they count.
float angleGap(float a, float b) {
    // For 350 and 10 the wrapped difference is 340, which is more than half a turn, so the gap is
    // 20.
    float d = wrap360(a - b);
    return d > 180.0f ? 360.0f - d : d;
}

void playTurnSound(bool stop) {
    if (AudioManager::instance) AudioManager::instance->Play(RotatingCirclesBehaviour::TurnSound, stop);
}

} // namespace

void RotatingCirclesBehaviour::reflect(engine::TypeBuilder<RotatingCirclesBehaviour>& t) {
    t.base<engine::Component>();
    t.field("minigameController", &RotatingCirclesBehaviour::minigameController);
    t.field("cam", &RotatingCirclesBehaviour::cam);
    t.field("circleIndex", &RotatingCirclesBehaviour::circleIndex);
    t.field("currentCount", &RotatingCirclesBehaviour::currentCount);
}

// An angle of 135 is 1.5 quarters, a tie that goes to the even 2; 45 is 0.5 and goes to 0. An
// angle of 350 rounds up to 4, not 0.
int RotatingCirclesBehaviour::NearestQuarter(float angle) {
    const double quarters = static_cast<double>(angle) / 90.0;
    const double below = std::floor(quarters);
    const double fraction = quarters - below;
    int k = static_cast<int>(below);
    // An angle read back from a rotation carries rounding: a few thousandths of a degree from the
    // half-way mark still count as a tie.
    if (std::fabs(fraction - 0.5) < TieTolerance) return k % 2 == 0 ? k : k + 1;
    return fraction > 0.5 ? k + 1 : k;
}

float RotatingCirclesBehaviour::FingerAngle() const {
    if (!cam) return 0.0f;
    const engine::Vector3 centre = cam->worldToScreenPoint(transform().position());
    const engine::Vector2 finger = engine::Input::mousePosition();
    return std::atan2(finger.y - centre.y, finger.x - centre.x) * RadToDeg;
}

bool RotatingCirclesBehaviour::Solved() const { return minigameController && minigameController->isSolved(); }

void RotatingCirclesBehaviour::onMouseDown() {
    if (pointerUp || Solved()) return;
    const engine::Vector3 right = transform().right();
    // Finger at 100 and right axis at 30 give an offset of 70; dragging the finger to 120 then
    // sets the circle to 50, without a jump at the grip.
    baseAngle = FingerAngle() - std::atan2(right.y, right.x) * RadToDeg;
}

void RotatingCirclesBehaviour::onMouseDrag() {
    if (Solved()) return;
    transform().setRotation(engine::Quaternion::angleAxis(FingerAngle() - baseAngle, engine::Vector3::forward()));
    playTurnSound(false);
}

void RotatingCirclesBehaviour::onMouseUp() {
    if (Solved()) return;
    const float angle = wrap360(transform().localEulerAngles().z);
    targetRotation = {0, 0, static_cast<float>(NearestQuarter(angle)) * 90.0f};
    pointerUp = true;
}

void RotatingCirclesBehaviour::update() {
    if (!pointerUp) return;
    // The target can be 360 while the angle reads back near 0, so a plain difference would not
    // settle.
    if (angleGap(transform().localEulerAngles().z, targetRotation.z) > SettleTolerance) {
        // A frame of 0.02 s closes a tenth of the remaining gap; the clamp stops a frame longer
        // than 0.2 s from overshooting.
        const float blend = engine::Mathf::clamp01(engine::Time::deltaTime() * rotationSpeed);
        transform().setRotation(engine::Quaternion::lerp(transform().rotation(), engine::Quaternion::euler(targetRotation), blend));
        return;
    }
    // The remainder turns a target of 360 into count 0. The count is set before CheckRotation, so
    // it is current when the dial checks.
    currentCount = static_cast<int32_t>(std::lround(targetRotation.z / 90.0f)) % 4;
    if (minigameController) minigameController->CheckRotation();
    pointerUp = false;
    playTurnSound(true);
}
