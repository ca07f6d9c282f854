#pragma once
// Merges static mesh renderers that share a material and layer into one mesh per region of space, so a
// furnished house costs a few dozen draws instead of hundreds, while culling still drops far regions.
#include <cstdint>
#include <vector>

#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"

namespace engine {

class MeshRenderer;

class StaticBatcher {
public:
    struct Batch {
        MeshPtr mesh;
        Material material;
        int layer = 0;
        Bounds bounds;
        int sourceCount = 0;
    };

    // Side of the cubic regions batches are split by, metres.
    float regionSize = 8.0f;

    // The batches for this set of renderers; rebuilt only when the set (or a member's mesh, layer or
    // material) changed since the last call.
    const std::vector<Batch>& update(const std::vector<const MeshRenderer*>& statics);
    const std::vector<Batch>& batches() const { return batches_; }
    // The same geometry merged for laying down depth, where the material does not matter: one batch per
    // layer, region and sidedness (the batch's material only says whether it is double-sided).
    const std::vector<Batch>& occluders() const { return occluders_; }
    int rebuildCount() const { return rebuilds_; }
    void clear();

private:
    void rebuild(const std::vector<const MeshRenderer*>& statics);

    uint64_t signature_ = 0;
    bool built_ = false;
    int rebuilds_ = 0;
    std::vector<Batch> batches_;
    std::vector<Batch> occluders_;
};

} // namespace engine
