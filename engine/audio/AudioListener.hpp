#pragma once
// The ears of the scene, usually on the main camera: 3D sounds are placed and attenuated relative to
// it. Exactly one should be enabled; with none, nothing is heard (sounds still play on, silently).
#include "engine/scene/Component.hpp"

namespace engine {

template <typename T> class TypeBuilder;

class AudioListener : public Component {
public:
    static void reflect(TypeBuilder<AudioListener>& t);

    // Process-wide master volume, 0..1, and pause of every sound (a pause menu). Back to 1 and
    // false on Statics::resetAll().
    static float volume();
    static void setVolume(float volume);
    static bool pause();
    static void setPause(bool paused);

    void onEnable() override;
    void onDisable() override;
};

} // namespace engine
