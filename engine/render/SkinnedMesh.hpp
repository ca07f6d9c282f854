#pragma once
// Bends a skinned mesh (a MeshRenderer's mesh with skin weights) by the joints of its model: objects that a
// Model built, moved by an Animator or by code. Each draw takes the joint palette: for every joint, the
// matrix from the mesh's bind pose to where the joint now holds it, in the mesh object's own space.
// Model adds it to the objects of skinned nodes; it is not written to scene files.
#include <utility>
#include <vector>

#include "engine/render/Matrix4.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

class Transform;

class SkinnedMesh : public Component {
public:
    // The joints' objects and, for each, the matrix from the mesh's space into the joint's at bind time.
    std::vector<Ref<GameObject>> joints;
    std::vector<Matrix4> inverseBind;

    // The palette as the joints stand now (a joint that is gone holds its bind pose). Recomputed each call;
    // the reference stays valid until the next.
    const std::vector<Matrix4>& palette() const;

    // Where a palette puts a mesh point of those weights (the shader's sum, on the CPU).
    static Vector3 skinPoint(const std::vector<Matrix4>& palette, const struct SkinWeights& w, Vector3 point);

    // A transform's local-to-world matrix, composed down its parents.
    static Matrix4 worldMatrix(const Transform& t);

private:
    const Matrix4& worldOf(const Transform& t) const;

    mutable std::vector<Matrix4> palette_;
    // While the palette is worked out: the world matrices composed so far.
    mutable std::vector<std::pair<const Transform*, Matrix4>> worlds_;
};

} // namespace engine
