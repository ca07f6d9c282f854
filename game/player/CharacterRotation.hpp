#pragma once
// The look control: a drag surface of the interface. Horizontal drags turn the player body about its up
// axis (yaw); vertical drags tilt the camera about its local x axis (pitch) between two limits. A drag
// turns by its distance in display pixels (the screen's own, whatever resolution the game draws at) times
// the sensitivity and the player's look speed, whatever the frame rate; nothing turns while time stands
// still.
#include "engine/core/Object.hpp"
#include "engine/core/Vector.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/ui/DragSurface.hpp"

class CharacterRotation : public engine::DragSurface {
public:
    // Degrees per pixel of drag per second of a 60 fps frame, times the player's look speed setting; set
    // again whenever a CharacterRotation starts.
    static inline float lookSensitivity = 5.0f;
    static constexpr float DefaultLookSensitivity = 5.0f;
    static constexpr float CalibrationFrameTime = 1.0f / 60.0f;

    // The body turned about its own up axis, and the camera tilted about its local x axis.
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::Transform> cam;
    // Pitch limits in degrees: negative looks up, positive looks down.
    float minLookAngle = -60.0f;
    float maxLookAngle = 60.0f;

    void start() override;
    // Looks through another camera and body; for scene events.
    void chnageCamera(engine::Ref<engine::Transform> camera, engine::Ref<engine::Transform> newPlayer);
    // One drag notification: the pointer's movement in screen pixels since the previous one.
    void OnDrag(engine::Vector2 delta);

    // The turn a drag gives, in degrees: x the yaw (right turns right), y the pitch change (up looks up,
    // lowering the pitch).
    static engine::Vector2 turnFor(engine::Vector2 screenDelta, float displayPixelsPerScreenPixel, float lookSpeed);

    float pitch() const { return upLook; }
    // Sets the pitch (clamped to the limits) and tilts the camera to it, as a drag there would.
    void setPitch(float degrees);

    static void reflect(engine::TypeBuilder<CharacterRotation>& t);
    static void resetToLaunchDefaults();

protected:
    void onSurfaceDrag(const engine::PointerEventData& e) override;

private:
    float upLook = 0.0f;
};
