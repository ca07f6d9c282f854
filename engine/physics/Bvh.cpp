/*
 * Builds a bounding volume hierarchy over boxed items in two stages. Binary first splits the items
 * recursively into a two-way tree, reordering them in place as it goes. Bvh::build() then walks
 * that tree with an explicit stack and folds several binary levels into each wide node of kWidth
 * lanes. Leaf lanes refer to positions in the reordered items_, so that array must keep its order
 * for as long as the nodes are used.
 */
#include "engine/physics/Bvh.hpp"

#include <algorithm>

namespace engine::physics {

namespace {

constexpr int kBins = 12;

Vector3 centroid(const Aabb& b) {
    return b.center();
}

} // namespace

// A two-way tree over the items, one item per leaf; the four-way tree is folded from it.
struct Bvh::Binary {
    struct Node {
        Aabb box;
        int left = -1, right = -1; // children, or -1 for a leaf
        // Position in items for a leaf; -1 marks an inner node.
        int item = -1;
    };
    std::vector<Node> nodes;
    std::vector<Item>& items;

    // n items give 2n - 1 nodes, so five items use nine of the ten reserved.
    explicit Binary(std::vector<Item>& i) : items(i) { nodes.reserve(i.size() * 2); }

    int build(int begin, int end, int depth) {
        int index = static_cast<int>(nodes.size());
        nodes.emplace_back();
        Aabb bounds, centroids;
        for (int i = begin; i < end; ++i) {
            bounds.grow(items[static_cast<std::size_t>(i)].box);
            centroids.grow(centroid(items[static_cast<std::size_t>(i)].box));
        }
        nodes[static_cast<std::size_t>(index)].box = bounds;
        if (end - begin == 1) {
            // This position is final, since each build() call reorders only its own range.
            nodes[static_cast<std::size_t>(index)].item = begin;
            return index;
        }
        int mid = split(begin, end, centroids, depth);
        int left = build(begin, mid, depth + 1);
        int right = build(mid, end, depth + 1);
        nodes[static_cast<std::size_t>(index)].left = left;
        nodes[static_cast<std::size_t>(index)].right = right;
        return index;
    }

    // Partitions items [begin, end) and returns where the right half starts: the cheapest binned
    // surface-area split along the widest centroid axis, or the median when that fails to split.
    int split(int begin, int end, const Aabb& centroids, int depth) {
        Vector3 extent = centroids.max - centroids.min;
        int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
        auto first = items.begin() + begin, last = items.begin() + end;
        auto median = [&] {
            // At least two items reach this point, so both halves are non-empty and the recursion
            // ends.
            int m = begin + (end - begin) / 2;
            std::nth_element(first, items.begin() + m, last, [axis](const Item& a, const Item& b) {
                return centroid(a.box)[axis] < centroid(b.box)[axis];
            });
            return m;
        };
        float span = extent[axis];
        // Deep trees come from piles of identical boxes; halving keeps the depth bounded.
        if (span <= 1e-9f || depth > 40) return median();
        float lo = centroids.min[axis];
        auto binOf = [&](const Item& it) {
            // With lo 2, span 6 and a centroid at 5, the bin is 3 / 6 * 12 = 6. The largest
            // centroid computes to 12 and is clamped to 11.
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
        float leftCost[kBins] = {};
        Aabb acc;
        int n = 0;
        for (int i = 0; i < kBins - 1; ++i) {
            acc.grow(binBox[i]);
            n += binCount[i];
            // Cost of a left half made of bins 0 to i: surface area times item count.
            leftCost[i] = n > 0 ? acc.surfaceArea() * static_cast<float>(n) : 0.0f;
        }
        acc = Aabb{};
        n = 0;
        float bestCost = kInfinity;
        int bestSplit = 1;
        for (int i = kBins - 1; i > 0; --i) {
            acc.grow(binBox[i]);
            n += binCount[i];
            // Cost of splitting just before bin i: area 10 with 3 items on the left and area 4
            // with 2 on the right give 38. An empty side counts as zero.
            float cost = leftCost[i - 1] + (n > 0 ? acc.surfaceArea() * static_cast<float>(n) : 0.0f);
            if (cost < bestCost) {
                bestCost = cost;
                bestSplit = i;
            }
        }
        auto mid = std::partition(first, last, [&](const Item& it) { return binOf(it) < bestSplit; });
        int m = static_cast<int>(mid - items.begin());
        return m == begin || m == end ? median() : m;
    }
};

void Bvh::build(std::vector<Item> items) {
    items_ = std::move(items);
    nodes_.clear();
    if (items_.empty()) return;
    Binary binary(items_);
    binary.build(0, static_cast<int>(items_.size()), 0);
    nodes_.reserve(items_.size());
    // Each four-way node takes the children of a binary node, opening its largest inner children until
    // it has four; nodes are laid out parents first.
    struct Pending {
        int binary;
        int node;
    };
    std::vector<Pending> work{{0, 0}};
    nodes_.emplace_back();
    while (!work.empty()) {
        Pending p = work.back();
        work.pop_back();
        int lanes[kWidth];
        int count = 0;
        const auto& root = binary.nodes[static_cast<std::size_t>(p.binary)];
        if (root.item >= 0) {
            lanes[count++] = p.binary;
        } else {
            lanes[count++] = root.left;
            lanes[count++] = root.right;
        }
        // Opening a lane replaces one subtree with its two children and so adds one lane, which
        // keeps count within kWidth. When only leaves are left the loop ends early and the
        // remaining lanes stay kEmpty.
        while (count < kWidth) {
            int widest = -1;
            float area = -1.0f;
            for (int c = 0; c < count; ++c) {
                const auto& b = binary.nodes[static_cast<std::size_t>(lanes[c])];
                if (b.item < 0 && b.box.surfaceArea() > area) {
                    area = b.box.surfaceArea();
                    widest = c;
                }
            }
            if (widest < 0) break;
            const auto& open = binary.nodes[static_cast<std::size_t>(lanes[widest])];
            lanes[widest] = open.left;
            lanes[count++] = open.right;
        }
        Node node;
        for (int c = 0; c < kWidth; ++c)
            setLane(node, c, Aabb{}, kEmpty);
        for (int c = 0; c < count; ++c) {
            const auto& b = binary.nodes[static_cast<std::size_t>(lanes[c])];
            if (b.item >= 0) {
                // The complement keeps item references negative and apart from child node indexes:
                // item 0 becomes -1, item 5 becomes -6.
                setLane(node, c, b.box, ~b.item);
            } else {
                // The child's slot is taken now and filled when its work entry is popped, so a
                // child's index is greater than its parent's.
                int child = static_cast<int>(nodes_.size());
                nodes_.emplace_back();
                setLane(node, c, b.box, child);
                work.push_back({lanes[c], child});
            }
        }
        nodes_[static_cast<std::size_t>(p.node)] = node;
    }
}

} // namespace engine::physics
