/*
 * Holds a clip's samples, given up front or computed on first use, and reads clip fields from
 * scene data. Both ways of building a clip lead to check(), and the sample accessors go through
 * made(), which runs the generator under a once_flag. Clip names in scene data resolve through the
 * shared cache.
 */
#include "engine/audio/AudioClip.hpp"

#include <stdexcept>

#include "engine/audio/AudioClipCache.hpp"

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)), data_{std::move(samples), channels, frequency} {
    check(name_, data_);
    // Spends the flag, so made() skips its lambda and the empty make_ is not called.
    std::call_once(once_, [] {});
    made_ = true;
}

AudioClip::AudioClip(std::string name, std::function<Samples()> make) : name_(std::move(name)), make_(std::move(make)) {}

void AudioClip::check(const std::string& name, const Samples& s) {
    if (s.channels != 1 && s.channels != 2)
        throw std::invalid_argument("audio clip " + name + ": " + std::to_string(s.channels) + " channels");
    if (s.frequency <= 0)
        throw std::invalid_argument("audio clip " + name + ": sample rate " + std::to_string(s.frequency));
    // Channels were checked first, so this cannot divide by zero; 3 samples in stereo leave 1 and
    // are refused.
    if (s.samples.size() % static_cast<std::size_t>(s.channels) != 0)
        throw std::invalid_argument("audio clip " + name + ": sample count is not a whole number of frames");
}

const AudioClip::Samples& AudioClip::made() const {
    std::call_once(once_, [this] {
        // If make_ or check throws, the flag stays unset and data_ and make_ are untouched, so a
        // retry is possible.
        Samples s = make_();
        check(name_, s);
        data_ = std::move(s);
        make_ = nullptr;
        made_ = true;
    });
    return data_;
}

bool AudioClip::isMade() const { return made_; }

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
