#pragma once
// Plays one of the AudioManager's named sounds whenever its object is switched on, so a scene's own
// moment (the fail cinematic's scream) goes through the sound setting like every other named sound.
#include <string>

#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"

class NamedSoundOnEnable : public engine::Component {
public:
    std::string soundName;

    void onEnable() override;

    static void reflect(engine::TypeBuilder<NamedSoundOnEnable>& t);
};
