#include "game/player/CharacterRotation.hpp"

#include "engine/core/Mathf.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/Statics.hpp"
#include "engine/scene/Time.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "game/flow/PreferenceHandler.hpp"

namespace {
const engine::StaticReset sensitivityReset("game.CharacterRotation", [] { CharacterRotation::resetToLaunchDefaults(); });
} // namespace

void CharacterRotation::resetToLaunchDefaults() { lookSensitivity = DefaultLookSensitivity; }

void CharacterRotation::reflect(engine::TypeBuilder<CharacterRotation>& t) {
    t.base<engine::DragSurface>();
    t.field("player", &CharacterRotation::player);
    t.field("cam", &CharacterRotation::cam);
    t.field("minLookAngle", &CharacterRotation::minLookAngle);
    t.field("maxLookAngle", &CharacterRotation::maxLookAngle);
}

void CharacterRotation::start() { lookSensitivity = DefaultLookSensitivity; }

void CharacterRotation::chnageCamera(engine::Ref<engine::Transform> camera, engine::Ref<engine::Transform> newPlayer) {
    cam = camera;
    player = newPlayer;
}

void CharacterRotation::onSurfaceDrag(const engine::PointerEventData& e) { OnDrag(e.delta); }

engine::Vector2 CharacterRotation::turnFor(engine::Vector2 screenDelta, float displayPixelsPerScreenPixel,
                                           float lookSpeed) {
    // The turn follows the drag distance alone. Scaling it by the frame's length made the same drag turn
    // twenty times as far at 3 frames per second as at 60; the calibration frame keeps the 60 fps feel.
    const float degreesPerPixel = lookSensitivity * CalibrationFrameTime * lookSpeed * displayPixelsPerScreenPixel;
    return {screenDelta.x * degreesPerPixel, -screenDelta.y * degreesPerPixel};
}

void CharacterRotation::OnDrag(engine::Vector2 delta) {
    // Nothing turns while time stands still (the pause).
    if (engine::Time::timeScale() <= 0.0f) return;
    const engine::Vector2 turn = turnFor(delta, world().displayPixelsPerScreenPixel(), PreferenceHandler::lookSpeed());
    // Clamped on every drag, so reversing at a limit moves the view back at once.
    upLook = engine::Mathf::clamp(upLook + turn.y, minLookAngle, maxLookAngle);
    if (cam) cam->setLocalRotation(engine::Quaternion::euler(upLook, 0.0f, 0.0f));
    if (player) player->rotate(engine::Vector3(0.0f, turn.x, 0.0f), engine::Space::Self);
}

void CharacterRotation::setPitch(float degrees) {
    upLook = engine::Mathf::clamp(degrees, minLookAngle, maxLookAngle);
    if (cam) cam->setLocalRotation(engine::Quaternion::euler(upLook, 0.0f, 0.0f));
}
