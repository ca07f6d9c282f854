/*
 * Keeps one process-wide function that makes clips from model files, with a mutex guarding its
 * replacement and copying.
 */
#include "engine/anim/ModelClips.hpp"

#include <mutex>

#include "engine/data/Codec.hpp"

namespace engine {

namespace {
std::mutex& sourceMutex() {
    static std::mutex m;
    return m;
}
ModelClipSource& source() {
    static ModelClipSource s;
    return s;
}
} // namespace

void setModelClipSource(ModelClipSource s) {
    std::lock_guard lock(sourceMutex());
    source() = std::move(s);
}

AnimationClip modelClip(const std::string& model, const std::string& animation) {
    // Calling a copy after unlocking keeps a slow model read from blocking other threads.
    ModelClipSource s;
    {
        std::lock_guard lock(sourceMutex());
        s = source();
    }
    if (!s) throw LoadError(model, "", "models cannot be read here, so its animation \"" + animation + "\" cannot play");
    return s(model, animation);
}

} // namespace engine
