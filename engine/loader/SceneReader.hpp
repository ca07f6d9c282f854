#pragma once
// Reading scene and prefab documents into a World, strictly.
//
// Reading never half-succeeds: a reader runs inside a World batch, so a LoadError thrown anywhere leaves
// nothing behind once the batch is aborted (BatchBuild does both).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Quaternion.hpp"
#include "engine/core/Vector.hpp"
#include "engine/data/Codec.hpp"
#include "engine/data/SceneFormat.hpp"

namespace engine {

class GameObject;
class Component;
class Transform;
class World;

struct SceneReadOptions {
    // Empty: Resources (content/resources/).
    PrefabSource prefabs;
    // References written as {"ext": index} by a copy (instantiate) to objects outside what was copied.
    std::vector<std::shared_ptr<ObjectControl>>* externals = nullptr;
};

// Reads objects into a World. One reader reads one thing (a scene, a hierarchy or a prefab) and resolves
// its references at the end. Call it inside an open batch; every fault throws a LoadError.
class SceneReader {
public:
    SceneReader(World& world, std::string file, SceneReadOptions options = {});

    // The root objects of a scene document, in file order.
    std::vector<GameObject*> readScene(const nlohmann::json& document);
    // One object and everything under it.
    GameObject* readHierarchy(const nlohmann::json& object, Transform* parent);
    // A prefab's root object and everything under it; the reader's file should be the prefab's.
    GameObject* readPrefab(const Prefab& prefab, Transform* parent);

private:
    SceneReader(World& world, std::string file, SceneReadOptions options, std::vector<std::string> chain);

    GameObject* readObject(const nlohmann::json& object, Transform* parent, int depth);
    GameObject* readInstance(const nlohmann::json& object, Transform* parent, int depth);
    std::shared_ptr<const Prefab> findPrefab(const nlohmann::json& object);
    void readObjectProperties(const nlohmann::json& object, GameObject& go, bool withName);
    void readTransform(const nlohmann::json& object, GameObject& go);
    void readComponents(const nlohmann::json& object, GameObject& go);
    void readComponent(const nlohmann::json& entry, GameObject& go);
    void readChildren(const nlohmann::json& object, GameObject& go, int depth);
    std::vector<GameObject*> instanceTargets(const nlohmann::json& object, const char* key, GameObject& root,
                                             const Prefab& prefab);
    void readOverrides(const nlohmann::json& object, const std::vector<GameObject*>& targets);
    void readInstanceIds(const nlohmann::json& object, const std::vector<GameObject*>& targets);
    GameObject& objectInInstance(const nlohmann::json& entry, GameObject& root, const Prefab& prefab);
    Component& componentOn(const nlohmann::json& entry, GameObject& target);
    void defineId(const nlohmann::json& object, Object* target);
    void finish();

    World& world_;
    ReadContext ctx_;
    SceneReadOptions options_;
    // The prefabs being expanded around this reader, outermost first, so a cycle is caught.
    std::vector<std::string> chain_;
};

// Opens a World batch for a build; aborts it (freeing what was built, with no hook) unless committed.
class BatchBuild {
public:
    explicit BatchBuild(World& world);
    ~BatchBuild();
    BatchBuild(const BatchBuild&) = delete;
    BatchBuild& operator=(const BatchBuild&) = delete;
    // Wakes what was built (awake, onEnable for the active ones).
    void commit();

private:
    World& world_;
    bool open_ = true;
};

struct Pose {
    Vector3 position;
    Quaternion rotation;
};

// Builds one copy (a prefab or a copied hierarchy) in a batch of its own, names its root "<name>(Clone)",
// puts it at the pose in world space when one is given, then wakes it. On a load error nothing stays, the
// error is logged and the result is null.
GameObject* buildClone(World& world, const std::function<GameObject*()>& read, const std::optional<Pose>& pose);

} // namespace engine
