#pragma once
// One named sound of the AudioManager's table, configured in the scene; the manager gives it its own
// audio source at start-up.
#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"

struct Sound {
    std::string name; // compared exactly, case included
    engine::AudioClipPtr clip;
    float vloume = 0.0f;
    float pitch = 1.0f;
    bool loop = false;
    float spatialBlend = 0.0f;
    int32_t priority = 0;
    bool PlayOnAwake = false;
    engine::Ref<engine::AudioSource> source; // made by the manager, not configured

    static void reflect(engine::TypeBuilder<Sound>& t);
};
