#include "engine/physics/Bvh.hpp"

#include <algorithm>

namespace engine::physics {

namespace {
constexpr int kBins = 12;
constexpr int kLeafSize = 2;

Vector3 centroid(const Aabb& b) { return b.center(); }
} // namespace

void Bvh::build(std::vector<Item> items) {
    items_ = std::move(items);
    nodes_.clear();
    if (items_.empty()) return;
    nodes_.reserve(items_.size() * 2);
    nodes_.emplace_back();
    buildNode(0, 0, static_cast<int>(items_.size()), 0);
}

void Bvh::buildNode(int node, int begin, int end, int depth) {
    Aabb bounds, centroids;
    for (int i = begin; i < end; ++i) {
        bounds.grow(items_[static_cast<std::size_t>(i)].box);
        centroids.grow(centroid(items_[static_cast<std::size_t>(i)].box));
    }
    nodes_[static_cast<std::size_t>(node)].box = bounds;
    int count = end - begin;
    if (count <= kLeafSize || depth >= kMaxDepth) {
        nodes_[static_cast<std::size_t>(node)].first = begin;
        nodes_[static_cast<std::size_t>(node)].count = count;
        return;
    }
    int mid = splitPoint(begin, end, centroids);
    int left = static_cast<int>(nodes_.size());
    nodes_.emplace_back();
    nodes_.emplace_back();
    nodes_[static_cast<std::size_t>(node)].first = left;
    nodes_[static_cast<std::size_t>(node)].count = 0;
    buildNode(left, begin, mid, depth + 1);
    buildNode(left + 1, mid, end, depth + 1);
}

// Partitions items [begin, end) and returns the first index of the right half: the cheapest of the
// binned surface-area splits along the widest centroid axis, or the median when the centroids coincide.
int Bvh::splitPoint(int begin, int end, const Aabb& centroids) {
    Vector3 extent = centroids.max - centroids.min;
    int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    auto first = items_.begin() + begin, last = items_.begin() + end;
    float span = extent[axis];
    if (span <= 1e-9f) {
        int mid = begin + (end - begin) / 2;
        std::nth_element(first, items_.begin() + mid, last,
                         [axis](const Item& a, const Item& b) { return centroid(a.box)[axis] < centroid(b.box)[axis]; });
        return mid;
    }
    float lo = centroids.min[axis];
    auto binOf = [&](const Item& it) {
        int b = static_cast<int>((centroid(it.box)[axis] - lo) / span * kBins);
        return std::min(std::max(b, 0), kBins - 1);
    };
    Aabb binBox[kBins];
    int binCount[kBins] = {};
    for (auto it = first; it != last; ++it) {
        int b = binOf(*it);
        binBox[b].grow(it->box);
        ++binCount[b];
    }
    // Cost of splitting after bin i: area-weighted counts of each side.
    float leftCost[kBins] = {};
    Aabb acc;
    int n = 0;
    for (int i = 0; i < kBins - 1; ++i) {
        acc.grow(binBox[i]);
        n += binCount[i];
        leftCost[i] = n > 0 ? acc.surfaceArea() * static_cast<float>(n) : 0.0f;
    }
    acc = Aabb{};
    n = 0;
    float bestCost = kInfinity;
    int bestSplit = 0;
    for (int i = kBins - 1; i > 0; --i) {
        acc.grow(binBox[i]);
        n += binCount[i];
        float cost = leftCost[i - 1] + (n > 0 ? acc.surfaceArea() * static_cast<float>(n) : 0.0f);
        if (cost < bestCost) {
            bestCost = cost;
            bestSplit = i;
        }
    }
    auto mid = std::partition(first, last, [&](const Item& it) { return binOf(it) < bestSplit; });
    int m = static_cast<int>(mid - items_.begin());
    if (m == begin || m == end) {
        m = begin + (end - begin) / 2;
        std::nth_element(first, items_.begin() + m, last,
                         [axis](const Item& a, const Item& b) { return centroid(a.box)[axis] < centroid(b.box)[axis]; });
    }
    return m;
}

} // namespace engine::physics
