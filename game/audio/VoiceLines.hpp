#pragma once
// The game's spoken lines, from content/audio/voices.json: which named sound speaks which words. The
// words are the line's subtitle (and its translation's key); the build speaks them into voice/<file>.ogg, and
// each language's translation into voice/<code>/<file>.ogg (VoiceRecordings plays them). Read on first use and
// again when the content root changes; a broken file is logged once and leaves no lines (nothing spoken
// is then subtitled, and nothing else changes).
#include <string>
#include <vector>

struct VoiceLine {
    std::string sound; // the named sound of the AudioManager's table
    std::string text;
};

class VoiceLines {
public:
    VoiceLines() = delete;
    static const std::vector<VoiceLine>& all();
    // The line the named sound speaks; null for every other sound.
    static const VoiceLine* find(const std::string& soundName);
    // The generated file of a sound's line, relative to the generated audio folder: "voice/<slug>.ogg",
    // the slug being the name in lower case with every run of other characters than letters and digits
    // turned into one '-'.
    static std::string fileFor(const std::string& soundName);
    static constexpr const char* ContentPath = "audio/voices.json";
};
