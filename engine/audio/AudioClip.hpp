#pragma once
// A sound held in memory, and how scene files name one.
//
// Samples are interleaved floats, nominally in -1..1, mono or stereo, at the clip's own rate; backends
// convert and resample. Clips are immutable once made and shared between every source playing them.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Codec.hpp"

namespace engine {

class AudioClip {
public:
    // Throws std::invalid_argument for anything but 1 or 2 channels, a rate that is not positive, or a
    // sample count that is not a whole number of frames: those are programming errors, not bad files.
    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);

    // The path it was loaded from, or the name it was registered under.
    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    // Sample frames per second.
    int frequency() const { return frequency_; }
    // Sample frames (one value per channel each).
    std::size_t frameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    // Seconds at pitch 1.
    double length() const { return static_cast<double>(frameCount()) / frequency_; }
    const std::vector<float>& samples() const { return samples_; }

private:
    std::string name_;
    std::vector<float> samples_;
    int channels_;
    int frequency_;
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
