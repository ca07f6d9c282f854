/*
 * Registers the audio component types once per process, after the engine and engine audio types,
 * and then fills the clip cache with the placeholder sounds.
 */
#include "game/audio/GameAudioTypes.hpp"

#include <mutex>

#include "engine/audio/AudioTypes.hpp"
#include "engine/data/Reflection.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/audio/NamedSoundOnEnable.hpp"
#include "game/audio/PlaceholderSounds.hpp"
#include "game/audio/SoundsManager.hpp"
#include "game/audio/VoiceOver.hpp"

void registerGameAudioTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::TypeRegistry::registerEngineTypes();
        engine::registerAudioTypes();
        engine::TypeRegistry::add<AudioManager>("AudioManager");
        engine::TypeRegistry::add<SoundsManager>("SoundsManager");
        engine::TypeRegistry::add<NamedSoundOnEnable>("NamedSoundOnEnable");
        engine::TypeRegistry::add<VoiceOver>("VoiceOver");
    });
    // Kept outside the once block because the cache can be emptied later, while registered types
    // stay.
    registerPlaceholderSounds();
}
