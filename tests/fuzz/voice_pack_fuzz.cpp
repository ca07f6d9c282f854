// libFuzzer target for the web build's voice packs, which come from the network or the offline cache: any
// bytes must either be taken in (each recording's headers checked) or be refused whole with a
// VoicePackError, without touching memory outside the input. Seed it with a pack of the web build
// (build/web/apps/web/site/voices/*.pack) and tests/fuzz/voice-pack.dict.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.hpp"
#include "game/audio/VoiceRecordings.hpp"

// The spoken lines' names come from the source tree's content (the content root's default), so the entries
// of a pack that name a line are taken in.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::setConsoleEnabled(false); // a line per pack taken in would drown the fuzzer's own
        return true;
    }();
    (void)quiet;
    try {
        VoiceRecordings::addPack("fz", std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const VoicePackError&) {
    }
    return 0;
}
