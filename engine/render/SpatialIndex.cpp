/*
 * Entries are split recursively at the median into a binary tree, reordered in place so that each
 * node covers one contiguous range of them. A query walks down from node 0 with its own stack,
 * dropping subtrees by layer first and then by frustum. build() replaces the whole tree, and until
 * it has been given entries a query returns nothing.
 */
#include "engine/render/SpatialIndex.hpp"

#include <algorithm>

namespace engine {

namespace {

constexpr int LeafSize = 4;

// A layer outside 0 to 31 gets no bit, which avoids an undefined shift and means no mask selects
// it.
uint32_t layerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

float axisOf(Vector3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

} // namespace

void SpatialIndex::build(std::vector<Entry> entries) {
    entries_ = std::move(entries);
    nodes_.clear();
    if (entries_.empty()) return;
    nodes_.reserve(entries_.size() / LeafSize * 2 + 1);
    buildNode(0, static_cast<int>(entries_.size()));
}

int SpatialIndex::buildNode(int first, int count) {
    int index = static_cast<int>(nodes_.size());
    nodes_.push_back(Node{});
    Node node;
    node.first = first;
    node.count = count;
    node.bounds = entries_[static_cast<std::size_t>(first)].bounds;
    Bounds centres{node.bounds.center(), node.bounds.center()};
    for (int i = first; i < first + count; ++i) {
        const Entry& e = entries_[static_cast<std::size_t>(i)];
        node.bounds.encapsulate(e.bounds);
        centres.encapsulate(e.bounds.center());
        node.layers |= layerBit(e.layer);
    }
    if (count > LeafSize) {
        // Split at the median along the longest spread of the entries' centres.
        Vector3 spread = centres.max - centres.min;
        int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
        auto begin = entries_.begin() + first;
        auto middle = begin + count / 2;
        // Partitioning by position rather than by value halves the range even when centres
        // coincide: 5 entries become 2 and 3. Depth therefore grows only with the logarithm of the
        // count.
        std::nth_element(begin, middle, begin + count, [axis](const Entry& a, const Entry& b) {
            return axisOf(a.bounds.center(), axis) < axisOf(b.bounds.center(), axis);
        });
        node.left = buildNode(first, count / 2);
        node.right = buildNode(first + count / 2, count - count / 2);
    }
    // Filled in a local and stored by index, because the recursive calls append to nodes_ and may
    // move its storage.
    nodes_[static_cast<std::size_t>(index)] = node;
    return index;
}

int SpatialIndex::countOnLayers(const Node& node, uint32_t mask) const {
    // When every layer below is in the mask, the count needs no scan.
    if ((node.layers & ~mask) == 0) return node.count;
    int n = 0;
    for (int i = node.first; i < node.first + node.count; ++i)
        if (layerBit(entries_[static_cast<std::size_t>(i)].layer) & mask) ++n;
    return n;
}

void SpatialIndex::query(const Frustum& frustum, uint32_t mask, std::vector<uint32_t>& out, int* culled) const {
    out.clear();
    if (nodes_.empty()) return;
    int stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = nodes_[static_cast<std::size_t>(stack[--top])];
        if ((node.layers & mask) == 0) continue;
        if (!frustum.intersects(node.bounds)) {
            if (culled) *culled += countOnLayers(node, mask);
            continue;
        }
        // If the stack has no room for two children, the node is treated as a leaf: the result is
        // coarser but loses nothing.
        if (node.left < 0 || top + 2 > 64) {
            for (int i = node.first; i < node.first + node.count; ++i) {
                const Entry& e = entries_[static_cast<std::size_t>(i)];
                if (layerBit(e.layer) & mask) out.push_back(e.id);
            }
            continue;
        }
        stack[top++] = node.right;
        stack[top++] = node.left;
    }
    // The walk yields ids in tree order, so they are sorted at the end.
    std::sort(out.begin(), out.end());
}

} // namespace engine
