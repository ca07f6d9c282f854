/*
 * Picks the object that turns voices into sound: OpenAL when asked for and obtainable, the
 * headless one otherwise, so callers get a non-null backend; the default kind is read when an
 * AudioSystem is built, so changing it leaves running systems alone.
 */
#include "engine/audio/AudioBackend.hpp"

#include "engine/audio/HeadlessAudioBackend.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"

#if VITRAK_AUDIO_OPENAL
#include "engine/audio/openal/OpenALBackend.hpp"
#endif

namespace engine {

namespace {
// Function-local so that it is constructed on first use, whichever static initialiser runs first.
AudioBackendKind& defaultKind() {
    static AudioBackendKind kind = AudioBackendKind::Headless;
    return kind;
}
const StaticReset backendReset("engine.AudioBackend", [] { defaultKind() = AudioBackendKind::Headless; });
} // namespace

bool isAudioBackendAvailable(AudioBackendKind kind) {
    if (kind == AudioBackendKind::Headless) return true;
#if VITRAK_AUDIO_OPENAL
    return true;
#else
    return false;
#endif
}

std::unique_ptr<AudioBackend> createAudioBackend(AudioBackendKind kind) {
    if (kind == AudioBackendKind::OpenAL) {
#if VITRAK_AUDIO_OPENAL
        // A null result falls through to the headless backend below.
        if (auto openal = OpenALBackend::openDefaultDevice()) return openal;
#else
        Log::warning("this build has no OpenAL backend; sound is off");
#endif
    }
    return std::make_unique<HeadlessAudioBackend>();
}

void setDefaultAudioBackend(AudioBackendKind kind) { defaultKind() = kind; }
AudioBackendKind defaultAudioBackend() { return defaultKind(); }

} // namespace engine
