#pragma once
// A trail of footprints lighting up two at a time, one step every 2 x time seconds, starting over after
// the last, until the player walks into the component's trigger volume; then the trail switches off at
// the next footprint and the routine ends with its pass.
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Routine.hpp"

class Footsteps : public engine::Component {
public:
    static constexpr const char* PlayerTag = "Player";

    float time = 0.5f;
    bool playerDetect = false;
    engine::Ref<engine::GameObject> parent;
    // In walking order; an empty trail is broken scene data (reported at start, never run).
    std::vector<engine::Ref<engine::GameObject>> footsteps;

    void start() override;
    // Another run of the trail, for scene events.
    void ShowFootsteps();
    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<Footsteps>& t);

private:
    engine::Routine ShowFootstepsRoutine();
    static void setActive(const engine::Ref<engine::GameObject>& object, bool active);
};
