#include "game/player/Footsteps.hpp"

#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"

void Footsteps::reflect(engine::TypeBuilder<Footsteps>& t) {
    t.base<engine::Component>();
    t.field("time", &Footsteps::time);
    t.field("playerDetect", &Footsteps::playerDetect);
    t.field("parent", &Footsteps::parent);
    t.field("footsteps", &Footsteps::footsteps);
    t.method("ShowFootsteps", &Footsteps::ShowFootsteps);
}

void Footsteps::start() {
    if (footsteps.empty()) {
        // The trail would pass over nothing again and again without ever waiting.
        engine::Log::errorf("\"", gameObject().name(), "\" Footsteps: footsteps is empty; the trail is not shown");
        return;
    }
    ShowFootsteps();
}

void Footsteps::ShowFootsteps() {
    if (footsteps.empty()) return;
    startCoroutine(ShowFootstepsRoutine());
}

void Footsteps::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag(PlayerTag)) playerDetect = true;
}

void Footsteps::setActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->setActive(active);
}

engine::Routine Footsteps::ShowFootstepsRoutine() {
    while (!playerDetect) {
        // By index, and re-reading the size: scene events may change the trail while it runs.
        for (std::size_t i = 0; i < footsteps.size(); ++i) {
            if (playerDetect) {
                setActive(parent, false);
                co_await engine::wait(0.0f);
            }
            setActive(footsteps[i], true);
            co_await engine::wait(time);
            if (i + 1 < footsteps.size()) {
                setActive(footsteps[i + 1], true);
                co_await engine::wait(time);
            }
            if (i < footsteps.size()) setActive(footsteps[i], false);
        }
        // A trail emptied by a scene event while it ran must not spin here without waiting.
        if (footsteps.empty()) co_return;
    }
}
