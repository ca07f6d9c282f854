#pragma once
// The playthrough's first look at the Vitrak: a trigger volume in the mirror world's hall. The first time
// the player stands in it and looks within lookAngle degrees of the figure, the figure (an inactive object
// whose animator turns it away into the dark and switches it off again) is switched on. Seen once per
// playthrough: the VitrakSighted preference keeps it seen across relaunches until the run starts over.
// Purely a sight: the figure has no collider and the pursuer knows nothing of it.
#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"

class FirstSighting : public engine::Component {
public:
    engine::Ref<engine::GameObject> figure;
    // The player camera: where the player looks from.
    engine::Ref<engine::GameObject> viewer;
    float lookAngle = 30.0f;

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void update() override;

    bool inView() const;

    static void reflect(engine::TypeBuilder<FirstSighting>& t);

private:
    bool playerInside_ = false;
};
