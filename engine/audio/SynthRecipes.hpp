#pragma once
// Ready-made recipes for the everyday sounds of the house, built from Synth.hpp's parts. They are
// stand-ins until the sound designer's own recipes replace them, and examples of how to write those.
#include <cstdint>

#include "engine/audio/Synth.hpp"

namespace engine::synth {

// A short bright tick for interface buttons.
Buffer click();
// One step on a wooden floor; vary the seed between steps so they do not repeat exactly.
Buffer footstep(uint64_t seed = 1);
// One cardiac cycle, lub then dub, lasting 60 / beatsPerMinute seconds: loop it for a heartbeat.
Buffer heartbeat(float beatsPerMinute = 60.0f);
// One second of a mechanical clock: a tick, then a softer tock half a second later. Loop it.
Buffer clockTick();
// Low rumbling wind with gusts; fades at both ends so it loops without a seam.
Buffer wind(float seconds = 8.0f, uint64_t seed = 7);

} // namespace engine::synth
