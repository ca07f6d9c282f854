#pragma once
// Walks and looks around the demo room. With the scene's on-screen joystick and look surface it reads
// those (they also carry WASD, the arrows and a gamepad); without them a finger (or the mouse) on the left
// half of the screen is a floating stick and anywhere else drags the view. Shared by the desktop and web
// front ends.
#include <unordered_map>

#include "engine/core/Object.hpp"
#include "engine/core/Vector.hpp"
#include "engine/scene/Component.hpp"

namespace engine {
template <typename T> class TypeBuilder;
class DragSurface;
class Joystick;
} // namespace engine

namespace demo {

class DemoViewer : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<DemoViewer>& t);
    static void registerType();

    float walkSpeed = 1.4f;           // metres per second at full stick
    float lookDegreesPerPixel = 0.12f; // of the screen's height in 1080 reference pixels
    float minPitch = -70.0f;
    float maxPitch = 70.0f;
    // Keeps the viewer inside the room.
    engine::Vector3 boundsMin{-2.7f, 0, -3.7f};
    engine::Vector3 boundsMax{2.7f, 3, 3.7f};

    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void onLookDrag(engine::Vector2 delta) { dragged_ += delta; }
    engine::Vector2 stickFromPointers();
    engine::Vector2 lookFromPointers();

    float yaw_ = 0, pitch_ = 0;
    struct Finger {
        engine::Vector2 press;
        engine::Vector2 last;
        bool stick;
    };
    std::unordered_map<int, Finger> fingers_;
    engine::Ref<engine::Joystick> joystick_;
    engine::Ref<engine::DragSurface> surface_;
    engine::Vector2 dragged_;
};

} // namespace demo
