/*
 * Keeps parsed controllers in one map behind one mutex, marked with the content generation they
 * belong to. Loading and adding first compare that mark with the current generation and empty the
 * map when they differ. A miss reads and parses the file without holding the lock, then takes the
 * lock again to store the result.
 */
#include "engine/anim/AnimatorControllerCache.hpp"

#include <map>
#include <mutex>

#include "engine/core/Statics.hpp"
#include "engine/data/Codec.hpp"
#include "engine/scene/Content.hpp"

namespace engine {

namespace {

struct CacheState {
    std::mutex mutex;
    std::map<std::string, AnimatorControllerPtr, std::less<>> controllers;
    uint64_t generation = Content::generation();
};

// Built on first use, so it does not depend on the order in which static objects of different
// files are initialised.
CacheState& state() {
    static CacheState s;
    return s;
}

const StaticReset cacheReset("engine.AnimatorControllerCache", [] { AnimatorControllerCache::clear(); });

// Called with the lock held: what was read from another content folder is not this one's.
void forgetIfRootChanged(CacheState& s) {
    const uint64_t now = Content::generation();
    if (s.generation == now) return;
    s.controllers.clear();
    s.generation = now;
}

AnimatorControllerPtr readController(const std::string& path) {
    const std::string file = Content::path(path);
    std::string text;
    if (!Content::readFile(file, text)) throw LoadError(file, "", "cannot open the controller file");
    return AnimatorController::parseText(text, file);
}

} // namespace

AnimatorControllerPtr AnimatorControllerCache::load(const std::string& path) {
    {
        std::lock_guard lock(state().mutex);
        forgetIfRootChanged(state());
        auto it = state().controllers.find(path);
        if (it != state().controllers.end()) return it->second;
    }
    // Read outside the lock; two threads racing for one file both read it and keep the first.
    AnimatorControllerPtr read = readController(path);
    std::lock_guard lock(state().mutex);
    forgetIfRootChanged(state());
    return state().controllers.emplace(path, std::move(read)).first->second;
}

void AnimatorControllerCache::add(const std::string& path, AnimatorControllerPtr controller) {
    std::lock_guard lock(state().mutex);
    forgetIfRootChanged(state());
    // Assignment replaces an entry already there, where load's emplace would keep it. Animators
    // holding the old controller keep it alive through their shared pointer.
    state().controllers[path] = std::move(controller);
}

void AnimatorControllerCache::clear() {
    std::lock_guard lock(state().mutex);
    state().controllers.clear();
    state().generation = Content::generation();
}

} // namespace engine
