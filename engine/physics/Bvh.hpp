#pragma once
// A bounding volume hierarchy over axis-aligned boxes: built with binned surface-area splits, stored four
// children to a node (their boxes side by side, so one pass tests all four), refitted in place when its
// items move, and walked nearest-first by rays.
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

    // Recomputes every node's boxes from boxOf(id), keeping the tree's shape.
    template <typename F> void refit(F&& boxOf);
    // Visits the items whose boxes the ray enters before maxT, nearest first as far as the tree knows.
    // visit(id, maxT) may lower maxT to prune what lies beyond a hit.
    template <typename F> void raycast(Vector3 origin, Vector3 direction, float maxT, F&& visit) const;
    // Visits every item whose box overlaps `box`.
    template <typename F> void query(const Aabb& box, F&& visit) const;

private:
    static constexpr int kWidth = 4;
    static constexpr int32_t kEmpty = INT32_MIN;
    static constexpr int kMaxDepth = 64;
    // Child c: an inner node when child[c] >= 0, item ~child[c] when negative, nothing when kEmpty (its box
    // is then empty and no ray or box meets it).
    struct Node {
        float minX[kWidth], minY[kWidth], minZ[kWidth];
        float maxX[kWidth], maxY[kWidth], maxZ[kWidth];
        int32_t child[kWidth];
    };
    struct Binary; // the two-way tree the four-way one is made from

    static Aabb laneBox(const Node& n, int c) {
        return {{n.minX[c], n.minY[c], n.minZ[c]}, {n.maxX[c], n.maxY[c], n.maxZ[c]}};
    }
    static void setLane(Node& n, int c, const Aabb& b, int32_t child) {
        n.minX[c] = b.min.x;
        n.minY[c] = b.min.y;
        n.minZ[c] = b.min.z;
        n.maxX[c] = b.max.x;
        n.maxY[c] = b.max.y;
        n.maxZ[c] = b.max.z;
        n.child[c] = child;
    }
    Aabb nodeBox(const Node& n) const {
        Aabb b;
        for (int c = 0; c < kWidth; ++c)
            b.grow(laneBox(n, c));
        return b;
    }
    // Entry distances of the ray into the node's four boxes (infinity for a miss).
    static void entries(const Node& n, Vector3 o, Vector3 inv, float maxT, float out[kWidth]) {
        for (int c = 0; c < kWidth; ++c) {
            float x1 = (n.minX[c] - o.x) * inv.x, x2 = (n.maxX[c] - o.x) * inv.x;
            float y1 = (n.minY[c] - o.y) * inv.y, y2 = (n.maxY[c] - o.y) * inv.y;
            float z1 = (n.minZ[c] - o.z) * inv.z, z2 = (n.maxZ[c] - o.z) * inv.z;
            float xl = x1 < x2 ? x1 : x2, xh = x1 < x2 ? x2 : x1;
            float yl = y1 < y2 ? y1 : y2, yh = y1 < y2 ? y2 : y1;
            float zl = z1 < z2 ? z1 : z2, zh = z1 < z2 ? z2 : z1;
            float lo = xl > yl ? xl : yl;
            lo = lo > zl ? lo : zl;
            lo = lo > 0.0f ? lo : 0.0f;
            float hi = xh < yh ? xh : yh;
            hi = hi < zh ? hi : zh;
            hi = hi < maxT ? hi : maxT;
            out[c] = lo <= hi ? lo : kInfinity;
        }
    }

    std::vector<Node> nodes_;
    std::vector<Item> items_;
};

inline Vector3 safeInverse(Vector3 d) {
    auto inv = [](float v) { return 1.0f / (v > -1e-20f && v < 1e-20f ? (v < 0.0f ? -1e-20f : 1e-20f) : v); };
    return {inv(d.x), inv(d.y), inv(d.z)};
}

template <typename F> void Bvh::refit(F&& boxOf) {
    for (auto& item : items_)
        item.box = boxOf(item.id);
    // Children always sit after their parent, so a backward pass sees them first.
    for (std::size_t i = nodes_.size(); i-- > 0;) {
        Node& n = nodes_[i];
        for (int c = 0; c < kWidth; ++c) {
            int32_t ch = n.child[c];
            if (ch == kEmpty) continue;
            setLane(n, c,
                    ch >= 0 ? nodeBox(nodes_[static_cast<std::size_t>(ch)])
                            : items_[static_cast<std::size_t>(~ch)].box,
                    ch);
        }
    }
}

template <typename F> void Bvh::raycast(Vector3 origin, Vector3 direction, float maxT, F&& visit) const {
    if (nodes_.empty()) return;
    Vector3 inv = safeInverse(direction);
    struct Entry {
        int32_t child;
        float t;
    };
    Entry stack[kMaxDepth * kWidth];
    int top = 0;
    stack[top++] = {0, 0.0f};
    while (top > 0) {
        Entry e = stack[--top];
        if (e.t > maxT) continue;
        if (e.child < 0) {
            visit(items_[static_cast<std::size_t>(~e.child)].id, maxT);
            continue;
        }
        const Node& n = nodes_[static_cast<std::size_t>(e.child)];
        float t[kWidth];
        entries(n, origin, inv, maxT, t);
        // Push the boxes met farthest first, so the nearest is taken next.
        Entry hits[kWidth];
        int count = 0;
        for (int c = 0; c < kWidth; ++c) {
            if (t[c] == kInfinity || n.child[c] == kEmpty) continue;
            Entry h{n.child[c], t[c]};
            int k = count++;
            while (k > 0 && hits[k - 1].t < h.t) {
                hits[k] = hits[k - 1];
                --k;
            }
            hits[k] = h;
        }
        for (int k = 0; k < count; ++k)
            stack[top++] = hits[k];
    }
}

template <typename F> void Bvh::query(const Aabb& box, F&& visit) const {
    if (nodes_.empty()) return;
    int32_t stack[kMaxDepth * kWidth];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& n = nodes_[static_cast<std::size_t>(stack[--top])];
        for (int c = 0; c < kWidth; ++c) {
            if (n.minX[c] > box.max.x || n.maxX[c] < box.min.x || n.minY[c] > box.max.y ||
                n.maxY[c] < box.min.y || n.minZ[c] > box.max.z || n.maxZ[c] < box.min.z)
                continue;
            int32_t ch = n.child[c];
            if (ch >= 0)
                stack[top++] = ch;
            else
                visit(items_[static_cast<std::size_t>(~ch)].id);
        }
    }
}

} // namespace engine::physics
