#pragma once
// A bounding-volume hierarchy over the frame's drawables, built once per frame and asked by every pass
// (cameras, mirrors, render textures) for what its frustum may see, so a pass's draw list costs what the
// pass sees rather than the size of the whole scene.
#include <cstdint>
#include <vector>

#include "engine/render/Frustum.hpp"

namespace engine {

class SpatialIndex {
public:
    struct Entry {
        Bounds bounds;
        int layer = 0;
        uint32_t id = 0; // the caller's
    };

    void build(std::vector<Entry> entries);
    // The ids of the entries on a layer of `mask` whose node in the hierarchy reaches the frustum, in
    // ascending order (entries at a leaf that reaches it are not tested one by one: the caller does that).
    // Entries on the mask's layers left out because their whole node lies outside are added to *culled.
    void query(const Frustum& frustum, uint32_t mask, std::vector<uint32_t>& out, int* culled) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Node {
        Bounds bounds;
        uint32_t layers = 0; // every layer below
        int first = 0, count = 0; // entries below, contiguous
        int left = -1, right = -1; // children; -1 at a leaf
    };
    int buildNode(int first, int count);
    int countOnLayers(const Node& node, uint32_t mask) const;

    std::vector<Entry> entries_;
    std::vector<Node> nodes_;
};

} // namespace engine
