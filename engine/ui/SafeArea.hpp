#pragma once
// Keeps a panel inside the screen's safe area (clear of notches, rounded corners and the home bar):
// its anchors follow the insets the front end reports to the UiSystem, its offsets stay zero.
#include "engine/scene/Component.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

template <typename T> class TypeBuilder;

class SafeArea : public Component, public LayoutDriver {
public:
    static void reflect(TypeBuilder<SafeArea>& t);

    void driveLayout(RectTransform& self) override;
    void onEnable() override;
    void onDisable() override;
};

} // namespace engine
