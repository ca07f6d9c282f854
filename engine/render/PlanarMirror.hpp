#pragma once
// A flat mirror on an object with a MeshRenderer. Each camera that sees it first renders the reflected
// view into a texture, which the mirror surface then shows. Mirrors seen in a mirror show their plain
// material.
#include "engine/core/Color.hpp"
#include "engine/core/Ray.hpp"
#include "engine/render/Frustum.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

template <typename T> class TypeBuilder;

class PlanarMirror : public Component {
public:
    static void reflect(TypeBuilder<PlanarMirror>& t);

    // The reflecting side, in the object's local space (a Quad faces -Z).
    Vector3 localNormal{0, 0, -1};
    // What the reflection shows, on top of the looking camera's own mask.
    LayerMask cullingMask;
    // The reflection's resolution as a share of the looking camera's.
    float resolutionScale = 0.5f;
    Color tint{0.9f, 0.92f, 0.95f, 1.0f};

    Vector3 worldNormal() const;
    // dot(normal, p) + d = 0 on the mirror.
    Plane worldPlane() const;
};

} // namespace engine
