#pragma once
// Runs a timed activation list when it starts (enable list, then disable list); scene events can run
// either list again.
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Routine.hpp"

class EnableDisableObject : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> objectsToEnable;
    std::vector<engine::Ref<engine::GameObject>> objectsToDisable;
    std::vector<float> objectsEnableTime;
    std::vector<float> objectsDisableTime;

    // Reports activation lists whose delay list is too short.
    void awake() override;
    void start() override;

    void ActivationObjects();
    void DeActivationObjects();

    engine::Routine ObjectManipulation(engine::Ref<engine::GameObject> object, float delay, bool enable);

    static void reflect(engine::TypeBuilder<EnableDisableObject>& t);
};
