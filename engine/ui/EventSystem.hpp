#pragma once
// The scene's event-system settings. Pointers are routed whether or not a scene has one; with one
// enabled, its values apply.
#include "engine/scene/Component.hpp"

namespace engine {

template <typename T> class TypeBuilder;

class EventSystem : public Component {
public:
    static void reflect(TypeBuilder<EventSystem>& t);

    // How far (screen pixels) a pointer must move before a drag begins, for handlers that keep the threshold.
    int pixelDragThreshold = 10;

    void onEnable() override;
    void onDisable() override;
};

} // namespace engine
