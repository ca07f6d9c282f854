#pragma once
// What a mirror's paint slot offers the interaction scanner: with the slot in view and an item kind in
// hand, the place button puts that kind on it. The slot stands above the player and implements this; the
// scanner finds it on the object in view.
#include "engine/scene/Component.hpp"
#include "game/flow/Items.hpp"

class PaintSlot : public engine::Component {
public:
    // Something has been put on the slot already; it takes nothing more.
    virtual bool holdsPaint() const = 0;
    virtual void SetPlacerItem(Items itemsInHand) = 0;
};
