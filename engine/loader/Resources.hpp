#pragma once
// Prefabs by path under the content folder's resources/: Resources::load("Popups/PausePopup") reads
// content/resources/Popups/PausePopup.json once and keeps the parsed prefab for every later load.
#include <memory>
#include <string>

#include "engine/core/Quaternion.hpp"
#include "engine/core/Vector.hpp"
#include "engine/data/SceneFormat.hpp"

namespace engine {

class GameObject;
class Transform;
class World;

class Resources {
public:
    // Null, with the error logged, when the prefab is missing or broken.
    static std::shared_ptr<const Prefab> load(const std::string& path);
    // For loaders, from any thread: null when the file is missing, a LoadError when it is broken.
    static std::shared_ptr<const Prefab> require(const std::string& path);

    // A copy of the prefab in the current World, named "<root name>(Clone)", woken at once. Null, with the
    // error logged, when the prefab's content does not load (unknown component, bad field...).
    static GameObject* instantiate(const Prefab& prefab, Transform* parent = nullptr);
    static GameObject* instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                                   Transform* parent = nullptr);
    static GameObject* instantiate(const Prefab& prefab, World& world, Transform* parent = nullptr);

    // The file a prefab path names, relative to the content root ("resources/Popups/PausePopup.json").
    static std::string fileOf(const std::string& path);
    static void clearCache();
};

} // namespace engine
