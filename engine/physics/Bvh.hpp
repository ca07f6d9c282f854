#pragma once
// A bounding volume hierarchy over axis-aligned boxes: built with binned surface-area splits, refitted in
// place when its items move, and walked nearest-first by rays.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/Geometry.hpp"

namespace engine::physics {

class Bvh {
public:
    struct Item {
        int id;
        Aabb box;
    };

    void build(std::vector<Item> items);
    void clear() {
        nodes_.clear();
        items_.clear();
    }
    bool empty() const { return items_.empty(); }
    std::size_t size() const { return items_.size(); }

    // Recomputes every node's box from boxOf(id), keeping the tree's shape.
    template <typename F> void refit(F&& boxOf);
    // Visits the items whose boxes the ray enters before maxT, nearest node first. visit(id, maxT) may
    // lower maxT to prune what lies beyond a hit.
    template <typename F> void raycast(Vector3 origin, Vector3 direction, float maxT, F&& visit) const;
    // Visits every item whose box overlaps `box`.
    template <typename F> void query(const Aabb& box, F&& visit) const;

private:
    struct Node {
        Aabb box;
        int32_t first = 0; // leaf: first item; inner: left child (the right one follows it)
        int32_t count = 0; // items in a leaf, 0 for an inner node
    };
    static constexpr int kMaxDepth = 60;

    void buildNode(int node, int begin, int end, int depth);
    int splitPoint(int begin, int end, const Aabb& centroids) ;

    std::vector<Node> nodes_;
    std::vector<Item> items_;
};

inline Vector3 safeInverse(Vector3 d) {
    auto inv = [](float v) { return 1.0f / (v > -1e-20f && v < 1e-20f ? (v < 0.0f ? -1e-20f : 1e-20f) : v); };
    return {inv(d.x), inv(d.y), inv(d.z)};
}

template <typename F> void Bvh::refit(F&& boxOf) {
    for (auto& item : items_) item.box = boxOf(item.id);
    // Children always sit after their parent, so a backward pass sees them first.
    for (std::size_t i = nodes_.size(); i-- > 0;) {
        Node& n = nodes_[i];
        if (n.count > 0) {
            Aabb b;
            for (int k = 0; k < n.count; ++k) b.grow(items_[static_cast<std::size_t>(n.first + k)].box);
            n.box = b;
        } else {
            n.box = nodes_[static_cast<std::size_t>(n.first)].box;
            n.box.grow(nodes_[static_cast<std::size_t>(n.first + 1)].box);
        }
    }
}

template <typename F> void Bvh::raycast(Vector3 origin, Vector3 direction, float maxT, F&& visit) const {
    if (nodes_.empty()) return;
    Vector3 inv = safeInverse(direction);
    struct Entry {
        int node;
        float t;
    };
    Entry stack[kMaxDepth + 4];
    int top = 0;
    float t0 = nodes_[0].box.rayEntry(origin, inv, maxT);
    if (t0 == kInfinity) return;
    stack[top++] = {0, t0};
    while (top > 0) {
        Entry e = stack[--top];
        if (e.t > maxT) continue;
        const Node& n = nodes_[static_cast<std::size_t>(e.node)];
        if (n.count > 0) {
            for (int k = 0; k < n.count; ++k) visit(items_[static_cast<std::size_t>(n.first + k)].id, maxT);
            continue;
        }
        int near = n.first, far = n.first + 1;
        float tn = nodes_[static_cast<std::size_t>(near)].box.rayEntry(origin, inv, maxT);
        float tf = nodes_[static_cast<std::size_t>(far)].box.rayEntry(origin, inv, maxT);
        if (tn > tf) {
            std::swap(near, far);
            std::swap(tn, tf);
        }
        if (tf != kInfinity) stack[top++] = {far, tf};
        if (tn != kInfinity) stack[top++] = {near, tn};
    }
}

template <typename F> void Bvh::query(const Aabb& box, F&& visit) const {
    if (nodes_.empty()) return;
    int stack[kMaxDepth + 4];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& n = nodes_[static_cast<std::size_t>(stack[--top])];
        if (!n.box.overlaps(box)) continue;
        if (n.count > 0) {
            for (int k = 0; k < n.count; ++k) {
                const Item& item = items_[static_cast<std::size_t>(n.first + k)];
                if (item.box.overlaps(box)) visit(item.id);
            }
            continue;
        }
        stack[top++] = n.first + 1;
        stack[top++] = n.first;
    }
}

} // namespace engine::physics
