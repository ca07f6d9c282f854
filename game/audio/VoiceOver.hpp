#pragma once
// Speaks named lines for a cinematic: its animation's events call Say with the line's sound name, which
// plays through the AudioManager (and so shows its subtitle).
#include <string>

#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"

class VoiceOver : public engine::Component {
public:
    void Say(const std::string& soundName);

    static void reflect(engine::TypeBuilder<VoiceOver>& t);
};
