// libFuzzer target for the preferences document: any text either decodes or is refused as corrupt, and
// whatever decodes encodes to a document that decodes again, cleanly, to the same values and encodes to
// the same text. A value that changed on the way round would change a player's saved game on its next write.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/storage/Prefs.hpp"

namespace {

// Floats compare by their bits: NaN is a value a preference can hold, and -0 is not 0 to a reader.
bool same(const engine::PrefValue& a, const engine::PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof fb) == 0 || (*fa != *fa && fb != fb);
    }
    return a == b;
}

bool same(const engine::PrefsMap& a, const engine::PrefsMap& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
        if (ia->first != ib->first || !same(ia->second, ib->second)) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::PrefsDecodeResult first = engine::decodePrefs(text);
    if (first.status == engine::PrefsDecodeResult::Status::Corrupt) {
        if (!first.values.empty()) __builtin_trap(); // a corrupt document yields nothing
        return 0;
    }
    std::string encoded = engine::encodePrefs(first.values);
    engine::PrefsDecodeResult second = engine::decodePrefs(encoded);
    if (second.status != engine::PrefsDecodeResult::Status::Ok) __builtin_trap();
    if (!same(first.values, second.values)) __builtin_trap();
    if (engine::encodePrefs(second.values) != encoded) __builtin_trap();
    return 0;
}
