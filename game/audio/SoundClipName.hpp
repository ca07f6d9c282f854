/*
 * Pairs each cue identifier with a clip as reflected data, so that a scene can hold a list of
 * pairs which SoundsManager turns into a lookup map.
 */
#pragma once
// The interface cues of the SoundsManager, and the configured clip of each.
#include <cstdint>

#include "engine/audio/AudioClip.hpp"
#include "engine/data/Codec.hpp"
#include "engine/data/Reflection.hpp"

enum class SoundClipName : int32_t {
    BUTTON_CLICK = 0,
    PIN_PULLED = 1,
    ITEM_DROPPED = 2,
    PRANK_SUCCESS = 3,
    BLAST = 4,
    LEVEL_COMPLETE = 5,
    LEVEL_FAILED = 6,
    PIN_LOCKED = 7,
    COINS = 8,
};

// Repeats the enumerators' names and numbers, so a cue added or renumbered above needs the same
// change here.
VITRAK_ENUM_NAMES(SoundClipName, {{"BUTTON_CLICK", 0},
                                  {"PIN_PULLED", 1},
                                  {"ITEM_DROPPED", 2},
                                  {"PRANK_SUCCESS", 3},
                                  {"BLAST", 4},
                                  {"LEVEL_COMPLETE", 5},
                                  {"LEVEL_FAILED", 6},
                                  {"PIN_LOCKED", 7},
                                  {"COINS", 8}});

struct SoundData {
    // An entry whose name is never set stays BUTTON_CLICK.
    SoundClipName clipName = SoundClipName::BUTTON_CLICK;
    engine::AudioClipPtr clip;

    static void reflect(engine::TypeBuilder<SoundData>& t) {
        t.field("clipName", &SoundData::clipName);
        t.field("clip", &SoundData::clip);
    }
};
