/*
 * Turns a glTF file into scene objects. Reading a Model's fields ends in afterRead, which calls
 * build; build gets the parsed file from load, checks it, then walks the node tree with buildNode,
 * which hangs mesh renderers on the new objects through addRenderer. Parsed files sit in one
 * process-wide cache shared by all callers of load. The skins are bound only after the whole walk,
 * since a joint may be a node built later than the mesh it moves.
 */
#include "engine/render/Model.hpp"

#include <mutex>
#include <unordered_map>

#include "engine/data/Reflection.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Content.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/scene/World.hpp"

namespace engine {

namespace {

// The mutex guards both other fields. All the models kept here were looked up under the one
// content generation recorded beside them.
struct Cache {
    std::mutex mutex;
    uint64_t generation = 0;
    std::unordered_map<std::string, std::shared_ptr<const GltfModel>> models;
};

Cache& cache() {
    static Cache c;
    return c;
}

// An unnamed node 3 becomes the object "node 3". Overrides are compared with the name in the file,
// not with this substitute.
std::string nodeName(const GltfNode& node, int index) {
    return node.name.empty() ? "node " + std::to_string(index) : node.name;
}

} // namespace

void ModelOverride::reflect(TypeBuilder<ModelOverride>& t) {
    t.field("node", &ModelOverride::node);
    t.field("active", &ModelOverride::active);
}

void Model::reflect(TypeBuilder<Model>& t) {
    t.base<Component>();
    t.field("path", &Model::path);
    t.field("node", &Model::node);
    t.field("overrides", &Model::overrides);
    t.afterRead(&Model::afterRead);
}

// The lock covers the lookup and the insertion but not the reading and parsing, so a slow file
// does not hold up other loads. Two threads that miss on one path both read it, and the later
// insertion replaces the earlier. A failure throws before the insertion, so a broken file is tried
// afresh on the next call.
std::shared_ptr<const GltfModel> Model::load(const std::string& path) {
    Cache& c = cache();
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        // A new content generation drops every cached model at once. Models still held through a
        // shared_ptr elsewhere live on.
        if (c.generation != Content::generation()) {
            c.models.clear();
            c.generation = Content::generation();
        }
        auto it = c.models.find(path);
        if (it != c.models.end()) return it->second;
    }
    if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos)
        throw LoadError(path, "", "not a path inside the content folder");
    std::string bytes;
    if (!Content::readFile(Content::path(path), bytes)) throw LoadError(path, "", "no such model file");
    auto model = std::make_shared<const GltfModel>(readGlb(bytes, path));
    // Light maps are content files beside the model; a missing one fails the model.
    auto needLightMap = [&](const std::string& lightMap, const std::string& owner) {
        if (!lightMap.empty() && !TextureSources::require(lightMap, path))
            throw LoadError(path, owner, "no light map \"" + lightMap + "\"");
    };
    for (std::size_t i = 0; i < model->nodes.size(); ++i) needLightMap(model->nodes[i].lightMap, "/nodes/" + std::to_string(i));
    for (std::size_t i = 0; i < model->materials.size(); ++i)
        needLightMap(model->materials[i].lightMap, "/materials/" + std::to_string(i));
    // Image 0 of "art/house_real.glb" is registered as "art/house_real.glb#0". This comes before
    // the insertion below, so a thread that finds the model in the cache does not get ahead of its
    // images.
    for (std::size_t i = 0; i < model->images.size(); ++i) TextureSources::put(path + "#" + std::to_string(i), model->images[i]);
    std::lock_guard<std::mutex> lock(c.mutex);
    c.models[path] = model;
    return model;
}

void Model::clearCache() {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.models.clear();
}

void Model::afterRead(ReadContext& ctx) {
    try {
        build();
    } catch (const LoadError& e) {
        ctx.fail(e.what());
    }
}

void Model::build() {
    if (built_) throw LoadError(path, "", "a model's nodes are built once; its path and node cannot be overridden");
    std::shared_ptr<const GltfModel> model = load(path);
    std::vector<int> roots = model->roots;
    bool atOrigin = !node.empty();
    if (atOrigin) {
        int found = model->findNode(node);
        if (found < 0) throw LoadError(path, "", "no node \"" + node + "\"");
        roots = {found};
    }
    // Names are looked up in the whole file, so an override of a node outside the chosen subtree
    // passes and has no effect.
    for (const ModelOverride& o : overrides)
        if (model->findNode(o.node) < 0) throw LoadError(path, "", "an override names no node \"" + o.node + "\"");
    checkSkins(*model, roots);
    // Set only once the checks have passed: when one of them throws, no object has been made and
    // build may be called again.
    built_ = true;
    for (int root : roots) buildNode(*model, root, &transform(), atOrigin);
    bindSkins(*model);
}

// Builds one node and, by recursion, everything under it. atOrigin applies to the starting node
// alone, which then keeps its scale but not its position and rotation; children are always placed
// as the file says.
GameObject* Model::buildNode(const GltfModel& model, int index, Transform* parent, bool atOrigin) {
    const GltfNode& n = model.nodes[static_cast<std::size_t>(index)];
    GameObject* go = gameObject().world().createGameObject(nodeName(n, index), parent);
    builtNodes_.emplace_back(index, go);
    go->setLayer(gameObject().layer());
    // The objects are made again from path at each load, so saving them too would double them.
    go->setSavedWithScene(false);
    Transform& t = go->transform();
    if (!atOrigin) {
        t.setLocalPosition(n.position);
        t.setLocalRotation(n.rotation);
    }
    t.setLocalScale(n.scale);
    if (n.mesh >= 0) {
        const GltfMesh& mesh = model.meshes[static_cast<std::size_t>(n.mesh)];
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
            // A mesh of several materials: the first on the node, each further one on a child of its own.
            GameObject* holder = p == 0 ? go : gameObject().world().createGameObject(go->name() + "_" + std::to_string(p), &t);
            holder->setLayer(go->layer());
            holder->setSavedWithScene(false);
            addRenderer(*holder, model, n, static_cast<int>(p));
        }
    }
    for (int child : n.children) buildNode(model, child, &t, false);
    // Runs after the subtree is complete. Nodes that share a name are all switched, and of several
    // overrides for one name the last wins.
    for (const ModelOverride& o : overrides)
        if (o.node == n.name) go->setActive(o.active);
    return go;
}

void Model::addRenderer(GameObject& go, const GltfModel& model, const GltfNode& built, int primitive) {
    const GltfMesh& mesh = model.meshes[static_cast<std::size_t>(built.mesh)];
    const GltfPrimitive& prim = mesh.primitives[static_cast<std::size_t>(primitive)];
    auto* r = go.addComponent<MeshRenderer>();
    // Mesh 3, primitive 1 is named "art/house_real.glb#3.1", the form FieldCodec<MeshHandle>::read
    // resolves back to the same mesh.
    r->mesh = {path + "#" + std::to_string(built.mesh) + "." + std::to_string(primitive), prim.mesh};
    r->material = prim.material >= 0 ? model.materials[static_cast<std::size_t>(prim.material)] : Material{};
    // The node's light map replaces the material's, because two nodes can share a material yet be
    // baked separately. The change is made on this renderer's own copy.
    if (!built.lightMap.empty()) {
        r->material.lightMap = built.lightMap;
        r->material.lightMapScale = built.lightMapScale;
    }
    if (built.skin >= 0) skinned_.emplace_back(&go, built.skin);
    // What is light-mapped stands still: its light is baked where it is.
    r->isStatic = !r->material.lightMap.empty();
}

} // namespace engine
