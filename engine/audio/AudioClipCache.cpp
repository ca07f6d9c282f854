/*
 * Maps names to shared clips, registered by code or decoded from files, under one process-wide
 * mutex. A load asks the map first, reads and decodes the file without the lock, then takes the
 * lock again to store the result. Lookups first discard file clips read under an older content
 * generation, while registered clips stay.
 */
#include "engine/audio/AudioClipCache.hpp"

#include <map>
#include <mutex>

#include "engine/audio/OggFile.hpp"
#include "engine/audio/WavFile.hpp"
#include "engine/core/Statics.hpp"
#include "engine/scene/Content.hpp"

namespace engine {

namespace {

struct Entry {
    AudioClipPtr clip;
    bool fromFile;
};

struct CacheState {
    std::mutex mutex;
    // The transparent comparator lets a string_view be looked up without building a string.
    std::map<std::string, Entry, std::less<>> clips;
    uint64_t contentGeneration = 0;
};

CacheState& state() {
    static CacheState s;
    return s;
}

const StaticReset cacheReset("engine.AudioClipCache", [] { AudioClipCache::clear(); });

// Called with the lock held: files read from an earlier content root no longer stand for these paths.
void dropStaleFiles(CacheState& s) {
    const uint64_t now = Content::generation();
    if (now == s.contentGeneration) return;
    s.contentGeneration = now;
    std::erase_if(s.clips, [](const auto& entry) { return entry.second.fromFile; });
}

} // namespace

void AudioClipCache::add(AudioClipPtr clip) {
    if (!clip) return;
    // Copied first: the assignment below evaluates its right side, which empties clip, before the
    // key.
    std::string name = clip->name();
    std::lock_guard lock(state().mutex);
    state().clips[name] = Entry{std::move(clip), false};
}

AudioClipPtr AudioClipCache::find(std::string_view name) {
    std::lock_guard lock(state().mutex);
    dropStaleFiles(state());
    auto it = state().clips.find(name);
    return it == state().clips.end() ? nullptr : it->second.clip;
}

AudioClipPtr AudioClipCache::load(const std::string& nameOrPath) {
    if (AudioClipPtr known = find(nameOrPath)) return known;
    if (nameOrPath.empty()) throw AudioClipError(nameOrPath, "audio clip \"\": an empty clip path");
    const std::string file = Content::path(nameOrPath);
    // Read outside the lock: a second thread asking for the same clip at worst reads it twice.
    std::string bytes;
    if (!Content::readFile(file, bytes))
        throw AudioClipError(nameOrPath, "audio clip \"" + nameOrPath + "\": no such clip is registered and " +
                                             file + " cannot be opened");
    AudioClipPtr clip;
    const std::span<const std::uint8_t> data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    try {
        // The bytes choose the decoder, not the file extension. Errors from both formats become
        // AudioClipError, so callers have one type to catch.
        clip = looksLikeOgg(data) ? readOgg(data, nameOrPath) : readWav(data, nameOrPath);
    } catch (const OggError& e) {
        throw AudioClipError(nameOrPath, "audio clip \"" + nameOrPath + "\" (" + file + "): " + e.what());
    } catch (const WavError& e) {
        throw AudioClipError(nameOrPath, "audio clip \"" + nameOrPath + "\" (" + file + "): byte " +
                                             std::to_string(e.offset()) + ": " + e.reason());
    }
    std::lock_guard lock(state().mutex);
    // emplace keeps an entry that is already there. If two threads read the same file, the later
    // one drops its own clip and returns the stored one, so both share one object; a clip
    // registered meanwhile wins too.
    return state().clips.emplace(nameOrPath, Entry{std::move(clip), true}).first->second.clip;
}

void AudioClipCache::remove(std::string_view name) {
    std::lock_guard lock(state().mutex);
    auto it = state().clips.find(name);
    if (it != state().clips.end()) state().clips.erase(it);
}

void AudioClipCache::clear() {
    std::lock_guard lock(state().mutex);
    // Clips still held elsewhere live on, since the map owns just one reference to them.
    state().clips.clear();
}

} // namespace engine
