/*
 * Reads the spoken lines from a JSON file and keeps them for lookup by sound name. all() reloads
 * them when the content generation differs from the one last read, and find() scans that list in
 * file order, so the first of two equal names wins. What both return points into the shared list
 * and is good only until the next reload.
 */
#include "game/audio/VoiceLines.hpp"

#include <cctype>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/scene/Content.hpp"

namespace {

struct Loaded {
    std::mutex mutex;
    // Starts at the largest 64-bit value so that the first all() sees a different generation and
    // reads the file.
    uint64_t generation = ~uint64_t{0};
    std::vector<VoiceLine> lines;
};

Loaded& loaded() {
    static Loaded l;
    return l;
}

std::vector<VoiceLine> read() {
    const std::string path = engine::Content::path(VoiceLines::ContentPath);
    std::string text;
    if (!engine::Content::readFile(path, text)) return {}; // content without speech
    std::vector<VoiceLine> out;
    try {
        const nlohmann::json file = nlohmann::json::parse(text);
        const nlohmann::json& lines = file.at("lines");
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const nlohmann::json& l = lines.at(i);
            if (!l.at("sound").is_string() || !l.at("text").is_string())
                throw std::runtime_error("lines[" + std::to_string(i) + "]: sound and text must be strings");
            out.push_back({l.at("sound").get<std::string>(), l.at("text").get<std::string>()});
        }
    } catch (const std::exception& e) {
        engine::Log::errorf(path, ": ", e.what(), "; spoken lines are shown without subtitles");
        // One bad entry discards the lines already gathered too.
        return {};
    }
    return out;
}

} // namespace

const std::vector<VoiceLine>& VoiceLines::all() {
    Loaded& l = loaded();
    std::lock_guard lock(l.mutex);
    if (l.generation != engine::Content::generation()) {
        // Noted before reading, so a missing or broken file is tried once per generation and not
        // on every call.
        l.generation = engine::Content::generation();
        l.lines = read();
    }
    return l.lines;
}

const VoiceLine* VoiceLines::find(const std::string& soundName) {
    for (const VoiceLine& line : all())
        if (line.sound == soundName) return &line;
    return nullptr;
}

std::string VoiceLines::fileFor(const std::string& soundName) {
    std::string slug;
    bool gap = false;
    for (unsigned char c : soundName) {
        if (std::isalnum(c)) {
            // The dash waits for a following letter or digit, so none leads or trails: "Hey, you!"
            // becomes "hey-you".
            if (gap && !slug.empty()) slug += '-';
            slug += static_cast<char>(std::tolower(c));
            gap = false;
        } else {
            gap = true;
        }
    }
    return "voice/" + slug + ".ogg";
}
