#pragma once
// glTF 2.0 binary files (.glb) read into engine meshes, materials and a node tree, checked throughout: an
// accessor, buffer view, index, material, image or node that does not fit is a LoadError naming the file
// and the part at fault, and nothing of the file is kept.
//
// glTF is right-handed, the engine left-handed (both Y up): z is negated in positions, normals and
// translations, rotations (x, y, z, w) become (-x, -y, z, w) and every triangle is wound the other way.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Quaternion.hpp"
#include "engine/anim/AnimationClip.hpp"
#include "engine/core/Vector.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Matrix4.hpp"
#include "engine/render/Mesh.hpp"

namespace engine {

struct GltfPrimitive {
    MeshPtr mesh;
    // Index into GltfModel::materials; -1 for the default material.
    int material = -1;
};

struct GltfMesh {
    std::string name;
    std::vector<GltfPrimitive> primitives;
};

struct GltfNode {
    std::string name;
    Vector3 position;
    Quaternion rotation = Quaternion::identity();
    Vector3 scale{1, 1, 1};
    int mesh = -1;
    // Index into GltfModel::skins when the node's mesh is skinned; -1 otherwise.
    int skin = -1;
    std::vector<int> children;
    // From the node's extras: its light map (a content-relative PNG) and that map's scale.
    std::string lightMap;
    float lightMapScale = 1.0f;
};

// The joints that bend a skinned mesh: nodes of the same file, each with the matrix that takes the mesh's
// points into the joint's space in the pose it was bound in (engine axes).
struct GltfSkin {
    static constexpr std::size_t MaxJoints = 64;
    std::string name;
    std::vector<int> joints;
    std::vector<Matrix4> inverseBind;
};

struct GltfModel {
    std::vector<GltfNode> nodes;
    std::vector<GltfSkin> skins;
    // The file's animations as clips of position, orientation and scale tracks; a track's path runs from a
    // root node down to its target, names joined by '/', as the Model's built objects are named.
    std::vector<AnimationClip> animations;
    std::vector<GltfMesh> meshes;
    // A material's baseMap names its picture "<file>#<image index>"; its lightMap comes from its extras.
    std::vector<Material> materials;
    // Every image's PNG bytes, by index.
    std::vector<std::shared_ptr<const std::string>> images;
    // The default scene's root nodes.
    std::vector<int> roots;

    // The first node of that name, or -1.
    int findNode(const std::string& name) const;
    // The animation of that name, or null.
    const AnimationClip* findAnimation(const std::string& name) const;
};

// Reads a .glb. `file` names it in errors and in the pictures' names (content-relative, "art/house.glb").
GltfModel readGlb(const std::string& bytes, const std::string& file);

} // namespace engine
