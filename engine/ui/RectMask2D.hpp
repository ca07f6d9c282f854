#pragma once
// Clips everything below to this element's screen rectangle: outside it nothing is drawn and no
// pointer reaches the children (a scroll view's viewport).
#include "engine/scene/Component.hpp"

namespace engine {

template <typename T> class TypeBuilder;

class RectMask2D : public Component {
public:
    static void reflect(TypeBuilder<RectMask2D>& t);
    void onEnable() override;
    void onDisable() override;
};

} // namespace engine
