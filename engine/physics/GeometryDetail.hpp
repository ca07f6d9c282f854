#pragma once
// Pieces of the shape geometry shared by the query, sweep and contact code; not for use outside physics.
#include "engine/physics/Geometry.hpp"

namespace engine::physics {

// Closest points between two cores, for every pair except box-box.
struct CoreContact {
    float distance = 0; // between the cores
    Vector3 onA, onB;
    Vector3 normal;  // from b toward a
    float depth = 0; // when the cores meet: how far a must move along normal to leave b's core
    bool meet = false;
};
CoreContact coreContact(const WorldShape& a, const WorldShape& b);
float roundRadius(const WorldShape& s);

// Half the length of a box's shadow on a unit axis.
float projectedRadius(const WorldShape& box, Vector3 axis);
// The separating-axis candidates of two boxes: their face normals and the usable edge cross products.
int boxAxes(const WorldShape& a, const WorldShape& b, Vector3 out[15]);

struct BoxSat {
    float separation =
        0; // largest over the axes: the depth when negative, a lower bound on distance otherwise
    Vector3 axisFromBToA;
    int axisIndex = 0;
};
BoxSat satBoxBox(const WorldShape& a, const WorldShape& b);

} // namespace engine::physics
