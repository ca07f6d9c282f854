/*
 * Keeps one shared table of voice clips by language and line, and picks from it the clip a spoken
 * line plays. Clips enter the table from files under a folder or from packs handed in as bytes,
 * and both routes build them through the same helper, which gives each clip its synthesised
 * fallback. Choosing a language may read the folder on the spot or ask a callback for a pack,
 * whose later arrival or failure ends the wait. Lookups never load anything: they see what is in
 * the table at that moment.
 */
#include "game/audio/VoiceRecordings.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "engine/audio/AudioClipCache.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/scene/Content.hpp"
#include "game/audio/PlaceholderSounds.hpp"
#include "game/audio/VoiceLines.hpp"

namespace {

const engine::StaticReset voiceRecordingsReset("game.VoiceRecordings", [] { VoiceRecordings::resetToLaunchDefaults(); });

// The newline is part of the match, so the first entry line starts at byte 16.
constexpr std::string_view PackHeader = "vitrak-voices 1\n";
constexpr std::size_t MaxEntryLine = 200;

// A code in awaited is also in looked, which stops a second request while the first is under way.
// An empty folder or a null fetch means that source is not in use.
struct State {
    std::mutex mutex;
    std::string language = "en";
    std::string folder;
    std::function<void(const std::string&)> fetch;
    std::set<std::string> looked; // languages whose recordings were read from the folder or asked for
    std::set<std::string> awaited; // packs asked for that have not come
    std::map<std::string, std::map<std::string, engine::AudioClipPtr>> clips; // language, line's sound
};

State& state() {
    static State s;
    return s;
}

// A line's file inside its language's folder or pack: "intro-1.ogg".
std::string baseFileOf(const std::string& sound) {
    // With no '/' in the path, rfind gives npos, and adding 1 wraps to 0, so the whole path is
    // returned.
    const std::string path = VoiceLines::fileFor(sound);
    return path.substr(path.rfind('/') + 1);
}

std::string folderOf(const std::string& code) { return code == "en" ? "voice/" : "voice/" + code + "/"; }

// The recording of a line from its file's bytes, or null (logged) when they are no sound.
engine::AudioClipPtr clipOf(const std::string& code, const std::string& sound, std::shared_ptr<const std::string> bytes,
                            const std::string& where) {
    // The language is part of the clip name, so one line's recordings in two languages have
    // different names.
    return recordedClip("voice/" + code + "/" + sound, std::move(bytes), where,
                        engine::AudioClipCache::find(placeholderClipName(sound)));
}

// Reads a language's recordings from the folder into the state; returns how many it found.
int readFolder(State& s, const std::string& code) {
    // The callers already hold s.mutex, which is not recursive, so nothing called from here may
    // lock it.
    int found = 0;
    for (const VoiceLine& line : VoiceLines::all()) {
        const std::string path = s.folder + "/" + folderOf(code) + baseFileOf(line.sound);
        auto bytes = std::make_shared<std::string>();
        if (!engine::Content::readFile(path, *bytes)) continue;
        if (engine::AudioClipPtr clip = clipOf(code, line.sound, std::move(bytes), path)) {
            s.clips[code][line.sound] = std::move(clip);
            ++found;
        }
    }
    // Marked even when nothing was found, so choosing the language again does not read the folder
    // again.
    s.looked.insert(code);
    return found;
}

// The bytes are a view into the caller's pack and must not outlive it; addPack copies them for
// each clip it makes.
struct PackEntry {
    std::string file;
    std::string_view bytes;
};

[[noreturn]] void packFault(std::size_t offset, const std::string& what) {
    throw VoicePackError("voice pack, byte " + std::to_string(offset) + ": " + what);
}

// Example: after the 16-byte header, "intro-1.ogg 5" has its newline at byte 29, its data in bytes
// 30 to 34, and the next entry line at 35.
std::vector<PackEntry> readPack(std::string_view pack) {
    if (pack.substr(0, PackHeader.size()) != PackHeader) packFault(0, "not a voice pack");
    std::vector<PackEntry> entries;
    std::set<std::string> seen;
    std::size_t at = PackHeader.size();
    while (at < pack.size()) {
        const std::size_t end = pack.find('\n', at);
        if (end == std::string_view::npos || end - at > MaxEntryLine) packFault(at, "an entry line without its end");
        const std::string_view line = pack.substr(at, end - at);
        const std::size_t space = line.find(' ');
        const std::string_view name = line.substr(0, space);
        // Without a space the whole line is the name and digits stays empty, which the count check
        // below refuses.
        const std::string_view digits = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
        if (name.empty() || name.front() == '.' || name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-.") != std::string_view::npos)
            packFault(at, "a file name of other than lower-case letters, digits, '-' and '.'");
        // Nine digits at most keep the count within 999999999, so stoul cannot overflow even a
        // 32-bit long.
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
            packFault(at, "no byte count after " + std::string(name));
        const std::size_t size = std::stoul(std::string(digits));
        at = end + 1;
        // Compared by subtraction, since at is never past pack.size() here and the difference
        // cannot wrap.
        if (size > pack.size() - at) packFault(at, std::string(name) + " runs past the end of the pack");
        if (!seen.insert(std::string(name)).second) packFault(at, std::string(name) + " is in the pack twice");
        entries.push_back({std::string(name), pack.substr(at, size)});
        at += size;
    }
    return entries;
}

} // namespace

void VoiceRecordings::resetToLaunchDefaults() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.language = "en";
    s.folder.clear();
    s.fetch = nullptr;
    s.looked.clear();
    s.awaited.clear();
    s.clips.clear();
}

namespace {

// A language's code names a folder and a file: "es", "pt_BR", never a path.
bool isLanguageCode(const std::string& code) {
    return !code.empty() && code.size() <= 16 &&
           code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-") == std::string::npos;
}

} // namespace

void VoiceRecordings::setLanguage(const std::string& code) {
    if (!isLanguageCode(code)) {
        engine::Log::warningf("voices: \"", code, "\" is no language code; the lines stay in ", language());
        return;
    }
    State& s = state();
    std::function<void(const std::string&)> fetch;
    {
        std::lock_guard lock(s.mutex);
        s.language = code;
        if (s.looked.count(code)) return;
        // The folder wins over the callback when both are set.
        if (!s.folder.empty()) {
            readFolder(s, code);
            return;
        }
        // With no source yet, the code stays out of looked, so a later fetchPacksWith still asks
        // for it.
        if (!s.fetch) return;
        s.looked.insert(code);
        s.awaited.insert(code);
        fetch = s.fetch;
    }
    // Called after the lock is released, because the callback may call addPack at once, and that
    // takes the same mutex. The code is already in awaited by then, so addPack can clear it.
    fetch(code);
}

const std::string& VoiceRecordings::language() { return state().language; }

int VoiceRecordings::useFolder(const std::string& folder) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.folder = folder;
    s.looked.clear();
    s.awaited.clear();
    s.clips.clear();
    // English is read whatever the language, as clipFor falls back to it.
    int found = readFolder(s, "en");
    if (s.language != "en") found += readFolder(s, s.language);
    return found;
}

void VoiceRecordings::fetchPacksWith(std::function<void(const std::string& code)> fetch) {
    State& s = state();
    std::string code;
    {
        std::lock_guard lock(s.mutex);
        s.fetch = std::move(fetch);
        if (!s.fetch || s.looked.count(s.language)) return;
        code = s.language;
        s.looked.insert(code);
        s.awaited.insert(code);
        // The parameter was moved from above; this copy lets the call run outside the lock.
        fetch = s.fetch;
    }
    fetch(code);
}

int VoiceRecordings::addPack(const std::string& code, std::string_view bytes) {
    // Parsed before the state is touched, so a fault changes nothing: the code stays awaited until
    // packUnavailable or a good pack ends the wait.
    const std::vector<PackEntry> entries = readPack(bytes);
    std::map<std::string, engine::AudioClipPtr> clips;
    for (const VoiceLine& line : VoiceLines::all()) {
        const std::string file = baseFileOf(line.sound);
        // Entries that match no line are ignored, and two sounds with the same file name both take
        // the entry.
        for (const PackEntry& e : entries) {
            if (e.file != file) continue;
            const std::string where = "voice pack " + code + ": " + file;
            if (engine::AudioClipPtr clip = clipOf(code, line.sound, std::make_shared<const std::string>(e.bytes), where))
                clips[line.sound] = std::move(clip);
        }
    }
    const int taken = static_cast<int>(clips.size());
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Replaces the language's whole set; clips from an earlier pack are not merged in.
    s.clips[code] = std::move(clips);
    s.looked.insert(code);
    s.awaited.erase(code);
    engine::Log::infof("voices: ", taken, " recordings in ", code);
    return taken;
}

void VoiceRecordings::packUnavailable(const std::string& code) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.awaited.erase(code);
    s.looked.erase(code); // asked for again when next chosen
}

namespace {

// The caller holds the mutex.
engine::AudioClipPtr findLocked(const State& s, const std::string& code, const std::string& sound) {
    auto language = s.clips.find(code);
    if (language == s.clips.end()) return nullptr;
    auto clip = language->second.find(sound);
    return clip == language->second.end() ? nullptr : clip->second;
}

} // namespace

engine::AudioClipPtr VoiceRecordings::recording(const std::string& code, const std::string& sound) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return findLocked(s, code, sound);
}

engine::AudioClipPtr VoiceRecordings::clipFor(const std::string& sound, const engine::AudioClipPtr& standIn) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (engine::AudioClipPtr clip = findLocked(s, s.language, sound)) return clip;
    if (engine::AudioClipPtr clip = findLocked(s, "en", sound)) return clip;
    // Example: with "es" awaited and no English clip for the line, the result is null; once the
    // wait is over, a line still without a recording gets standIn.
    return s.awaited.count(s.language) ? nullptr : standIn;
}

bool VoiceRecordings::awaitingPack() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.awaited.count(s.language) > 0;
}
