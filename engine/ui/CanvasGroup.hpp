#pragma once
// Fades and locks a whole branch of the interface: alpha multiplies into everything below,
// `interactable` false makes every control below ignore taps, `blocksRaycasts` false lets pointers
// fall through to whatever lies beneath.
#include "engine/scene/Component.hpp"

namespace engine {

template <typename T> class TypeBuilder;

class CanvasGroup : public Component {
public:
    static void reflect(TypeBuilder<CanvasGroup>& t);

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // For animators and tweens that fade panels.
    void setAlpha(float a) { alpha = a; }

    void onEnable() override;
    void onDisable() override;
};

} // namespace engine
