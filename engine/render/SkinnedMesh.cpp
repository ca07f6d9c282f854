/*
 * Connects the skins of a loaded model to scene objects and works out their joint matrices. While
 * a model is built, checkSkins confirms that the joints a skin needs will exist, and bindSkins
 * then adds a SkinnedMesh that refers to them. From then on palette() reads the joints' current
 * transforms at each call, sharing composed parent matrices through worlds_.
 */
#include "engine/render/SkinnedMesh.hpp"

#include "engine/data/Codec.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Model.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"

namespace engine {

Matrix4 SkinnedMesh::worldMatrix(const Transform& transform) {
    Matrix4 m;
    // Each ancestor multiplies from the left, giving root * ... * parent * local.
    for (const Transform* t = &transform; t; t = t->parent())
        m = Matrix4::trs(t->localPosition(), t->localRotation(), t->localScale()) * m;
    return m;
}

Vector3 SkinnedMesh::skinPoint(const std::vector<Matrix4>& palette, const SkinWeights& w, Vector3 point) {
    Vector3 out;
    for (int k = 0; k < 4; ++k) {
        // A skipped joint's share is simply missing, as the weights are not rescaled. They are
        // expected to add up to 1: weights 0.75 and 0.25 on joints that put the point at x = 0 and
        // x = 4 give x = 1.
        if (w.weights[k] <= 0 || w.joints[k] >= palette.size()) continue;
        out += palette[w.joints[k]].multiplyPoint3x4(point) * w.weights[k];
    }
    return out;
}

const Matrix4& SkinnedMesh::worldOf(const Transform& t) const {
    // Newest first: a joint's parent is most often the joint just before it.
    for (auto it = worlds_.rbegin(); it != worlds_.rend(); ++it)
        if (it->first == &t) return it->second;
    Matrix4 local = Matrix4::trs(t.localPosition(), t.localRotation(), t.localScale());
    Matrix4 m = t.parent() ? worldOf(*t.parent()) * local : local;
    // The returned reference points into worlds_ and may dangle once another matrix is added, so
    // callers use it up within the same expression.
    worlds_.emplace_back(&t, m);
    return worlds_.back().second;
}

const std::vector<Matrix4>& SkinnedMesh::palette() const {
    // Each transform's matrix is composed once, from its parent's: joints share their chain of parents.
    worlds_.clear();
    worlds_.reserve(joints.size() + 16);
    // Taking the mesh object's own transform out means that moving a parent shared by mesh and
    // joints leaves the palette as it was.
    const Matrix4 toMesh = worldOf(transform()).inverse();
    palette_.resize(joints.size());
    for (std::size_t j = 0; j < joints.size(); ++j) {
        const GameObject* joint = joints[j].get();
        const Matrix4& bind = j < inverseBind.size() ? inverseBind[j] : Matrix4::identity();
        // Read from right to left: mesh space to the joint's bind space, to the world, back to
        // mesh space. For a joint bound at x = 2 and now at x = 5, under an unmoved mesh, a point
        // at x = 3 goes to 1 and then to 6.
        palette_[j] = joint ? toMesh * worldOf(joint->transform()) * bind : Matrix4::identity();
    }
    return palette_;
}

// Marks what is reachable from the roots, then throws at the first joint outside it. Node, child
// and joint indices must be in range and the children must form trees.
void Model::checkSkins(const GltfModel& model, const std::vector<int>& roots) const {
    std::vector<bool> built(model.nodes.size(), false);
    std::vector<int> open = roots;
    while (!open.empty()) {
        int n = open.back();
        open.pop_back();
        built[static_cast<std::size_t>(n)] = true;
        for (int child : model.nodes[static_cast<std::size_t>(n)].children) open.push_back(child);
    }
    for (std::size_t n = 0; n < model.nodes.size(); ++n) {
        int skin = model.nodes[n].skin;
        // Skins of nodes that are not built, or have no mesh, may name joints that are absent.
        if (!built[n] || skin < 0 || model.nodes[n].mesh < 0) continue;
        for (int joint : model.skins[static_cast<std::size_t>(skin)].joints)
            if (!built[static_cast<std::size_t>(joint)])
                throw LoadError(path, "/skins/" + std::to_string(skin),
                                "joint node " + std::to_string(joint) + " of skin " + std::to_string(skin) + " (node " +
                                    std::to_string(n) + "'s) is not among the nodes built from \"" + node + "\"");
    }
}

void Model::bindSkins(const GltfModel& model) {
    for (auto [holder, skinIndex] : skinned_) {
        const GltfSkin& skin = model.skins[static_cast<std::size_t>(skinIndex)];
        auto* skinned = holder->addComponent<SkinnedMesh>();
        // The skin's order is kept, because vertex weights and inverseBind both refer to a joint
        // by its position in this list.
        for (int joint : skin.joints) {
            GameObject* found = nullptr;
            for (auto [built, object] : builtNodes_)
                if (built == joint) found = object;
            skinned->joints.emplace_back(found); // checkSkins saw it built
        }
        skinned->inverseBind = skin.inverseBind;
    }
    // Both lists serve a single build; cleared, they keep no object pointers that could go stale.
    builtNodes_.clear();
    skinned_.clear();
}

} // namespace engine
