/*
 * Switches the figure on once the player both stands in the volume and looks towards it: the
 * trigger callbacks keep playerInside_, and update() combines it with the stored preference and
 * inView().
 */
#include "game/mirror/FirstSighting.hpp"

#include <cmath>

#include "engine/physics/Collider.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "game/flow/PreferenceHandler.hpp"

void FirstSighting::reflect(engine::TypeBuilder<FirstSighting>& t) {
    t.base<engine::Component>();
    t.field("figure", &FirstSighting::figure);
    t.field("viewer", &FirstSighting::viewer);
    t.field("lookAngle", &FirstSighting::lookAngle);
}

void FirstSighting::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag("Player")) playerInside_ = true;
}

void FirstSighting::onTriggerExit(engine::Collider& other) {
    if (other.gameObject().compareTag("Player")) playerInside_ = false;
}

bool FirstSighting::inView() const {
    if (!figure || !viewer) return false;
    const engine::Transform& eye = viewer->transform();
    engine::Vector3 to = figure->transform().position() - eye.position();
    const float length = std::sqrt(to.sqrMagnitude());
    // A viewer exactly at the figure has no direction to it, and the division below would be by
    // zero.
    if (length <= 0.0f) return false;
    const engine::Vector3 look = eye.forward();
    const float cosine = (to.x * look.x + to.y * look.y + to.z * look.z) / length;
    // The cosine shrinks as the angle grows, so 30 degrees means at least about 0.866.
    return cosine >= std::cos(lookAngle * 3.14159265f / 180.0f);
}

void FirstSighting::update() {
    // inView() comes last, and its true result also guarantees that figure is set for setActive()
    // below.
    if (!playerInside_ || PreferenceHandler::vitrakSighted() || !inView()) return;
    PreferenceHandler::vitrakSighted(true);
    figure->setActive(true);
}
