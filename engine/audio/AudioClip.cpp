#include "engine/audio/AudioClip.hpp"

#include <stdexcept>

#include "engine/audio/AudioClipCache.hpp"

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), frequency_(frequency) {
    if (channels_ != 1 && channels_ != 2)
        throw std::invalid_argument("audio clip " + name_ + ": " + std::to_string(channels_) + " channels");
    if (frequency_ <= 0)
        throw std::invalid_argument("audio clip " + name_ + ": sample rate " + std::to_string(frequency_));
    if (samples_.size() % static_cast<std::size_t>(channels_) != 0)
        throw std::invalid_argument("audio clip " + name_ + ": sample count is not a whole number of frames");
}

void FieldCodec<AudioClipPtr>::read(const nlohmann::json& v, AudioClipPtr& out, ReadContext& ctx) {
    if (v.is_null()) {
        out = nullptr;
        return;
    }
    if (!v.is_string()) ctx.fail("expected an audio clip path or name (a string) or null");
    try {
        out = AudioClipCache::load(v.get<std::string>());
    } catch (const AudioClipError& e) {
        ctx.fail(e.what());
    }
}

} // namespace engine
