#pragma once
// The hand holder on the player. It only reports the kind in hand when asked; the list is scene data.
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"

class ItemCollector;

class PlayerInHandItems : public engine::Component {
public:
    std::vector<engine::Ref<ItemCollector>> itemCollector;

    void start() override;
    // Logs "in mirror " and the kind in hand; changes nothing.
    void EnableHandItem();

    static void reflect(engine::TypeBuilder<PlayerInHandItems>& t);
};
