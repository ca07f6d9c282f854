#pragma once
// The left-handed layout of the gameplay controls: on the interface canvas, it mirrors its `mirrored`
// elements left to right (anchors, pivot and position about the parent's centre line) while the
// "LeftHanded" preference is on, so the joystick stands on the right and the action buttons on the left.
// Sizes do not change, so every control stays as large as it was and as far from the screen's edges.
#include <vector>

#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"

class HandLayout : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> mirrored;

    void awake() override;
    void onDestroy() override;

    // Lays the elements out for the preference as it stands.
    void Apply();
    bool isLeftHanded() const { return leftHanded_; }
    // Every live one (the gameplay interface has one): after the setting changes.
    static void ApplyToAll();

    static void reflect(engine::TypeBuilder<HandLayout>& t);
    static void resetToLaunchDefaults();

private:
    void Mirror();

    bool leftHanded_ = false;
    static inline std::vector<HandLayout*> live;
};
