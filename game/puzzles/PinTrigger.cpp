/*
 * Keeps a pin's correct flag in line with its contact with the slot; Drag::onMouseUp reads the
 * flag when the pin is released.
 */
#include "game/puzzles/PinTrigger.hpp"

#include "engine/scene/GameObject.hpp"
#include "game/puzzles/Drag.hpp"

void PinTrigger::reflect(engine::TypeBuilder<PinTrigger>& t) { t.base<engine::Component>(); }

void PinTrigger::onTriggerStay(engine::Collider& other) {
    if (auto* pin = other.gameObject().getComponent<Drag>()) pin->correct = true;
}

void PinTrigger::onTriggerExit(engine::Collider& other) {
    if (auto* pin = other.gameObject().getComponent<Drag>()) pin->correct = false;
}
