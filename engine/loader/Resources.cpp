/*
 * Serves parsed prefabs from one process-wide cache and builds copies of them in a World. A lookup
 * goes through cached(), then reads and parses the file with no lock held, then stores the result
 * through remember(). Game code enters by load(), which turns a LoadError into a log line and
 * null, while loaders call require() and handle the error themselves.
 */
#include "engine/loader/Resources.hpp"

#include <mutex>
#include <optional>
#include <unordered_map>

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/loader/SceneReader.hpp"
#include "engine/scene/Content.hpp"
#include "engine/scene/World.hpp"

namespace engine {

namespace {

// Scene loads fill the cache from their reading thread while the game loads from the main one.
struct Cache {
    std::mutex mutex;
    // The Content generation the entries belong to; cached() empties the map when the two differ.
    uint64_t generation = 0;
    std::unordered_map<std::string, std::shared_ptr<const Prefab>> prefabs;
};

// A function-local static, so the first caller on any thread constructs it exactly once.
Cache& cache() {
    static Cache c;
    return c;
}

const StaticReset resetResources("engine.Resources", [] { Resources::clearCache(); });

// "Popups/A.json" becomes "Popups/A", so both spellings share one cache entry. A bare ".json" is
// left as it is, since nothing would remain.
std::string withoutExtension(const std::string& path) {
    const std::string ext = ".json";
    if (path.size() > ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0)
        return path.substr(0, path.size() - ext.size());
    return path;
}

std::shared_ptr<const Prefab> cached(const std::string& path) {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.generation != Content::generation()) {
        c.prefabs.clear();
        c.generation = Content::generation();
    }
    auto it = c.prefabs.find(path);
    return it == c.prefabs.end() ? nullptr : it->second;
}

// Callers must go on with the returned pointer: when the path is already present, the stored
// prefab wins over the one passed in.
std::shared_ptr<const Prefab> remember(const std::string& path, std::shared_ptr<const Prefab> prefab) {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    // Another thread may have read it meanwhile; keep one copy.
    auto [it, inserted] = c.prefabs.emplace(path, std::move(prefab));
    return it->second;
}

std::optional<Pose> noPose() { return std::nullopt; }

} // namespace

std::string Resources::fileOf(const std::string& path) { return "resources/" + withoutExtension(path) + ".json"; }

std::shared_ptr<const Prefab> Resources::require(const std::string& rawPath) {
    std::string path = withoutExtension(rawPath);
    if (auto hit = cached(path)) return hit;
    std::string file = fileOf(path);
    std::string text;
    // A missing file leaves no entry behind, so the next request looks on disk again.
    if (!Content::readFile(Content::path(file), text)) return nullptr;
    auto prefab = std::make_shared<const Prefab>(path, file, parseContentJson(text, file));
    return remember(path, std::move(prefab));
}

std::shared_ptr<const Prefab> Resources::load(const std::string& path) {
    try {
        auto prefab = require(path);
        if (!prefab) Log::errorf("Resources.load: no prefab \"", path, "\" (", Content::path(fileOf(path)), " not found)");
        return prefab;
    } catch (const LoadError& e) {
        Log::errorf("Resources.load: ", e.what());
        return nullptr;
    }
}

GameObject* Resources::instantiate(const Prefab& prefab, World& world, Transform* parent) {
    return buildClone(world, [&] { return SceneReader(world, prefab.file()).readPrefab(prefab, parent); }, noPose());
}

GameObject* Resources::instantiate(const Prefab& prefab, Transform* parent) {
    return instantiate(prefab, World::get(), parent);
}

GameObject* Resources::instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    World& world = World::get();
    return buildClone(world, [&] { return SceneReader(world, prefab.file()).readPrefab(prefab, parent); },
                      Pose{position, rotation});
}

// Drops only the cache's own references; a prefab someone still holds stays alive.
void Resources::clearCache() {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.prefabs.clear();
}

} // namespace engine
