#pragma once
// A glTF model (content/art/*.glb) in a scene: its nodes become child objects of the Model's object, with
// their names and transforms, and mesh renderers for their meshes. They are built as soon as the scene
// file has read the Model's fields, so a broken model fails the scene's load like any broken field, and a
// prefab holding a Model reaches the built nodes through its instances' overrides by path.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Gltf.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

template <typename T> class TypeBuilder;
class ReadContext;
class Transform;

// A built node switched on or off by its name.
struct ModelOverride {
    static void reflect(TypeBuilder<ModelOverride>& t);
    std::string node;
    bool active = true;
};

class Model : public Component {
public:
    static void reflect(TypeBuilder<Model>& t);

    // The .glb, relative to the content folder ("art/house_real.glb").
    std::string path;
    // The node built, with everything under it, at this object's origin (its own translation and rotation
    // left out); empty for the whole default scene at the file's positions.
    std::string node;
    std::vector<ModelOverride> overrides;

    // Builds the nodes (once); a LoadError names the file and what is at fault.
    void build();

    // The model a path names, read and checked once and kept (its images registered with TextureSources).
    // A LoadError when it is missing or broken.
    static std::shared_ptr<const GltfModel> load(const std::string& path);
    static void clearCache();

private:
    void afterRead(ReadContext& ctx);
    GameObject* buildNode(const GltfModel& model, int index, Transform* parent, bool atOrigin);
    void addRenderer(GameObject& go, const GltfModel& model, const GltfNode& built, int primitive);
    // A LoadError, before anything is built, when a skinned node to be built has a joint that is not.
    void checkSkins(const GltfModel& model, const std::vector<int>& roots) const;
    // Gives each skinned renderer built its joints (SkinnedMesh).
    void bindSkins(const GltfModel& model);

    bool built_ = false;
    // While building: the objects made for nodes, and the renderers of skinned nodes with their skins.
    std::vector<std::pair<int, GameObject*>> builtNodes_;
    std::vector<std::pair<GameObject*, int>> skinned_;
};

} // namespace engine
