#pragma once
// What one puzzle step switches in its world's scene: objects off then on, colliders on then off.
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scene/GameObject.hpp"

struct PuzzlesData {
    std::vector<engine::Ref<engine::GameObject>> puzzleItemEnable;
    std::vector<engine::Ref<engine::GameObject>> puzzleItemDisable;
    std::vector<engine::Ref<engine::Collider>> puzzleColliderEnable;
    std::vector<engine::Ref<engine::Collider>> puzzleColliderDisable;
    // The step's lists belong to the real-world scene (true) or the mirror-world scene (false).
    bool IsRealWorld = false;

    static void reflect(engine::TypeBuilder<PuzzlesData>& t);
};
