/*
 * Adds the two audio component types to the reflection registry, once per process and after the
 * engine's own types, however many callers ask.
 */
#include "engine/audio/AudioTypes.hpp"

#include <mutex>

#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/data/Reflection.hpp"

namespace engine {

void registerAudioTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        TypeRegistry::registerEngineTypes();
        TypeRegistry::add<AudioSource>("AudioSource");
        TypeRegistry::add<AudioListener>("AudioListener");
    });
}

} // namespace engine
