#include "game/puzzles/Drag.hpp"

#include "engine/input/Input.hpp"
#include "engine/scene/Transform.hpp"
#include "game/puzzles/DiscPuzzleHandler.hpp"

void Drag::reflect(engine::TypeBuilder<Drag>& t) {
    t.base<engine::Component>();
    t.field("puzzleHandler", &Drag::puzzleHandler);
    t.field("target", &Drag::target);
    t.field("cam", &Drag::cam);
    t.field("startPos", &Drag::startPos);
    t.field("correct", &Drag::correct);
}

void Drag::start() { startPos = transform().localPosition(); }

void Drag::onMouseDrag() {
    if (!cam) return;
    const engine::Vector2 finger = engine::Input::mousePosition();
    // Read at the pin's own distance in front of the camera; the pin keeps its depth in the view.
    const float depth = engine::Vector3::dot(transform().position() - cam->transform().position(),
                                             cam->transform().forward());
    const engine::Vector3 point = cam->screenToWorldPoint({finger.x, finger.y, depth});
    transform().setPosition({point.x, point.y, transform().position().z});
    engine::Vector3 local = transform().localPosition();
    local.z = startPos.z;
    transform().setLocalPosition(local);
}

void Drag::onMouseUp() {
    // The slot holds the pin only once the disc stands right.
    if (correct && target && puzzleHandler && puzzleHandler->DiscStandsRight()) {
        transform().setLocalPosition(target->localPosition());
        puzzleHandler->OnPinDragComplete();
        return;
    }
    transform().setLocalPosition(startPos);
}
