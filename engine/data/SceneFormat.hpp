#pragma once
// Scene and prefab files (described in docs/scene-format.md): reading them into a World strictly, and
// writing a World's objects back in the same form.
//
// Reading never half-succeeds: a reader runs inside a World batch, so a LoadError thrown anywhere leaves
// nothing behind once the batch is aborted (BatchBuild does both).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Quaternion.hpp"
#include "engine/core/Vector.hpp"
#include "engine/data/Codec.hpp"

namespace engine {

class GameObject;
class Transform;
class World;

constexpr int sceneFormatVersion = 1;
// Objects inside objects (through prefab instances too) deeper than this are a broken file, not a scene.
constexpr int maxObjectDepth = 100;
// Any content file: deeper JSON than this is refused before it is built.
constexpr int maxJsonDepth = 400;

// Parses content JSON: strict (no comments, no trailing text, no repeated key in an object) and depth
// limited. Malformed text is a LoadError naming the JSON path reached and the line and column.
nlohmann::json parseContentJson(std::string_view text, const std::string& file);

namespace jsontext {
// The two readers behind parseContentJson, which accept the same language and build the same document:
// a quick one that only says whether the text is well formed, and a careful one that explains a fault.
bool parseQuickly(std::string_view text, nlohmann::json& out);
nlohmann::json parseCarefully(std::string_view text, const std::string& file);
// Frees a parsed document (leaving null) in a fraction of the time its destructor takes. Only for
// documents no deeper than maxJsonDepth, which is every one the readers above return.
void dispose(nlohmann::json& document);
} // namespace jsontext

// Checks the top level of a scene or prefab document: its keys, its version, that "objects" is a list.
void checkDocument(const nlohmann::json& document, ReadContext& ctx, const char* what);

// A parsed prefab file: a document with exactly one root object, built on demand.
class Prefab {
public:
    // Throws LoadError when the document is not a prefab.
    Prefab(std::string path, std::string file, nlohmann::json document);

    // As resources name it ("Popups/PausePopup") and as errors name its file ("resources/Popups/PausePopup.json").
    const std::string& path() const { return path_; }
    const std::string& file() const { return file_; }
    const nlohmann::json& root() const { return document_["objects"][0]; }

private:
    std::string path_;
    std::string file_;
    nlohmann::json document_;
};

// Where prefab instances find their prefab: null when there is none; a broken one throws its LoadError.
using PrefabSource = std::function<std::shared_ptr<const Prefab>(const std::string& path)>;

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

// --- writing ---

// File-local ids for an object tree: every object and every registered component, in hierarchy order. A
// transform shares its object's id (a transform field given an object's id picks its transform).
void assignWriteIds(const GameObject& root, WriteContext& ctx, int64_t& next);
// One object tree in the scene-file form; ids must have been assigned.
nlohmann::json writeHierarchy(const GameObject& root, WriteContext& ctx);
// A whole document of the given roots; references to anything else are written as null.
nlohmann::json writeDocument(const std::vector<const GameObject*>& roots);
// Every root object of one scene.
nlohmann::json writeScene(const World& world, int sceneHandle);
// The text of a document: two-space indents, floats in their shortest form.
std::string documentToText(const nlohmann::json& document);

} // namespace engine
