#pragma once
// Every clip the game knows by name: generated clips registered at start-up, and WAV or Ogg Vorbis files under the
// content root (Content::root()) read the first time something names them. Process-wide and safe to use
// from a loading thread. Clips read from files are forgotten when the content root changes;
// Statics::resetAll() empties it.
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.hpp"

namespace engine {

// A clip that could not be had; the message names the clip path and why.
class AudioClipError : public std::runtime_error {
public:
    AudioClipError(std::string path, const std::string& message)
        : std::runtime_error(message), path_(std::move(path)) {}
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class AudioClipCache {
public:
    // Makes the clip known under its name, replacing any clip of that name.
    static void add(AudioClipPtr clip);
    // A registered or already read clip; null when there is none. Never touches the disk.
    static AudioClipPtr find(std::string_view name);
    // A registered name first; otherwise a path relative to the content root ("audio/door.wav"), read
    // once and kept. Throws AudioClipError when the file is missing or not a WAV or Ogg Vorbis file we read.
    static AudioClipPtr load(const std::string& nameOrPath);
    static void remove(std::string_view name);
    static void clear();
};

} // namespace engine
