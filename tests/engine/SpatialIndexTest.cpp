/*
 * Compares the spatial index with a plain loop over the same boxes. Boxes from a repeatable
 * generator are built into an index, which is queried with several camera frustums and layer
 * masks, and the returned ids and culled count are checked against a direct intersection test of
 * each entry. The index may list a box that the direct test rejects, but it must not miss one that
 * the test accepts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Quaternion.hpp"
#include "engine/render/Matrix4.hpp"
#include "engine/render/SpatialIndex.hpp"

using namespace engine;

namespace {

// Boxes scattered over a 60 m square on four layers, from a fixed seed.
std::vector<SpatialIndex::Entry> scatter(int count) {
    // The unsigned state wraps on overflow, and its upper 24 bits fit a float exactly, so next()
    // stays in [0, 1) and the layer in 0 to 3. Braced initialisers evaluate left to right, which
    // keeps the sequence of draws fixed.
    std::vector<SpatialIndex::Entry> out;
    uint32_t state = 7;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < count; ++i) {
        Vector3 c{next() * 60 - 30, next() * 3, next() * 60 - 30};
        Vector3 h{0.1f + next(), 0.1f + next(), 0.1f + next()};
        out.push_back({{c - h, c + h}, static_cast<int>(next() * 4), static_cast<uint32_t>(i)});
    }
    return out;
}

// The inverse of the camera's pose takes world points into camera space before the projection, so
// the frustum can be tested against world-space boxes.
Frustum view(Vector3 eye, float yaw, float far) {
    Matrix4 projection = Matrix4::perspective(60, 16.0f / 9.0f, 0.3f, far);
    Matrix4 pose = Matrix4::trs(eye, Quaternion::euler(0, yaw, 0), {1, 1, 1});
    return Frustum::fromMatrix(projection * pose.inverse());
}

} // namespace

TEST(SpatialIndex, FindsEverythingTheFrustumSeesAndCountsTheRestOnTheMask) {
    const std::vector<SpatialIndex::Entry> entries = scatter(500);
    SpatialIndex index;
    index.build(entries);
    // Bit n of the mask admits layer n: 0b0101 keeps layers 0 and 2. In the last case the eye is
    // at height 40 and sees 5 units, while no box reaches above 4.1.
    const struct {
        Vector3 eye;
        float yaw, far;
        uint32_t mask;
    } cases[] = {
        {{0, 1.6f, 0}, 0, 1000, 0xFFFFFFFFu}, {{0, 1.6f, 0}, 135, 12, 0xFFFFFFFFu},
        {{-20, 1.6f, 20}, 90, 25, 0b0101u},   {{25, 1.6f, -25}, 300, 40, 0b1000u},
        {{0, 40, 0}, 0, 5, 0xFFFFFFFFu}, // nothing in reach
    };
    for (const auto& c : cases) {
        Frustum f = view(c.eye, c.yaw, c.far);
        std::vector<uint32_t> found;
        int culled = 0;
        index.query(f, c.mask, found, &culled);
        // The binary search below relies on this order.
        EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
        int onMask = 0;
        for (const SpatialIndex::Entry& e : entries) {
            bool layer = (c.mask >> e.layer) & 1u;
            bool listed = std::binary_search(found.begin(), found.end(), e.id);
            onMask += layer;
            if (!layer) {
                EXPECT_FALSE(listed) << "entry " << e.id << " is on a layer off the mask";
            } else if (f.intersects(e.bounds)) {
                EXPECT_TRUE(listed) << "entry " << e.id << " is in view";
            }
        }
        EXPECT_EQ(static_cast<int>(found.size()) + culled, onMask) << "every entry on the mask is found or culled";
        if (c.far < 50) {
            EXPECT_LT(found.size(), entries.size() / 2) << "a short view leaves most of the scene out";
        }
    }
}

TEST(SpatialIndex, AnEmptyIndexFindsNothing) {
    SpatialIndex index;
    index.build({});
    // The leftover 42 shows that a query replaces the contents of the output list instead of
    // appending to it.
    std::vector<uint32_t> found{42};
    int culled = 0;
    index.query(view({0, 0, 0}, 0, 100), 0xFFFFFFFFu, found, &culled);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(culled, 0);
}
