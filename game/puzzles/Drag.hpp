#pragma once
// The disc puzzle's pin: it follows the finger in the view's plane and, released over the slot, snaps
// into it; released anywhere else it goes back to where it rests.
#include "engine/core/Object.hpp"
#include "engine/core/Vector.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Transform.hpp"

class DiscPuzzleHandler;

class Drag : public engine::Component {
public:
    engine::Ref<DiscPuzzleHandler> puzzleHandler;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Camera> cam;
    engine::Vector3 startPos;
    bool correct = false;

    void start() override;
    void onMouseDrag() override;
    void onMouseUp() override;

    static void reflect(engine::TypeBuilder<Drag>& t);
};
