#pragma once
// A sound held in memory, and how scene files name one.
//
// Samples are interleaved floats, nominally in -1..1, mono or stereo, at the clip's own rate; backends
// convert and resample. Clips are immutable once made and shared between every source playing them.
// A generated clip may be made deferred: its samples are computed (once, thread-safely) the first time
// anything asks about them, so a game can name dozens of synthesised sounds without paying for them at start.
#include <cstddef>
#include <functional>
#include <memory>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine/data/Codec.hpp"

namespace engine {

class AudioClip {
public:
    // Throws std::invalid_argument for anything but 1 or 2 channels, a rate that is not positive, or a
    // sample count that is not a whole number of frames: those are programming errors, not bad files.
    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);

    struct Samples {
        std::vector<float> samples;
        int channels = 1;
        int frequency = 44100;
    };
    // A deferred clip: `make` runs the first time the samples, their count or their format are asked for,
    // with the same checks as above (a failing check throws then, and the next question tries again).
    AudioClip(std::string name, std::function<Samples()> make);

    // The path it was loaded from, or the name it was registered under.
    const std::string& name() const { return name_; }
    int channels() const { return made().channels; }
    // Sample frames per second.
    int frequency() const { return made().frequency; }
    // Sample frames (one value per channel each).
    std::size_t frameCount() const { return made().samples.size() / static_cast<std::size_t>(made().channels); }
    // Seconds at pitch 1.
    double length() const { return static_cast<double>(frameCount()) / made().frequency; }
    const std::vector<float>& samples() const { return made().samples; }
    // False for a deferred clip whose samples have not been made yet.
    bool isMade() const;

private:
    const Samples& made() const;
    static void check(const std::string& name, const Samples& s);

    std::string name_;
    mutable Samples data_;
    mutable std::function<Samples()> make_;
    mutable std::once_flag once_;
    mutable std::atomic<bool> made_{false};
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A clip field in a scene file: null, or a string that is either the name of a registered (generated)
// clip or a path relative to the content root, e.g. "audio/door_creak.wav". A path that does not load is
// an error naming the scene file, the field and the clip path.
template <> struct FieldCodec<AudioClipPtr> {
    static void read(const nlohmann::json& v, AudioClipPtr& out, ReadContext& ctx);
    static nlohmann::json write(const AudioClipPtr& clip, WriteContext&) {
        return clip ? nlohmann::json(clip->name()) : nlohmann::json(nullptr);
    }
};

} // namespace engine
