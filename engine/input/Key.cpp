/*
 * Maps keys to names and back through one table indexed by the enum value. The static_assert on
 * the last entry stops the build when the list has fewer names than the enum has keys.
 */
#include "engine/input/Key.hpp"

#include <array>

namespace engine {

namespace {
// In the order of Key.
// clang-format off
constexpr std::array<std::string_view, keyCount> names = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Escape", "Space", "Return", "Tab", "Backspace", "LeftShift", "RightShift", "LeftControl", "RightControl"};
// clang-format on
static_assert(names[keyCount - 1] == "RightControl", "a name for every key");
} // namespace

std::string_view keyName(Key key) {
    int i = static_cast<int>(key);
    return i >= 0 && i < keyCount ? names[static_cast<size_t>(i)] : std::string_view("None");
}

std::optional<Key> keyFromName(std::string_view name) {
    // Starts at 1, so "None" gives no key, just like an unknown name; the match is case-sensitive.
    for (size_t i = 1; i < names.size(); ++i)
        if (names[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

} // namespace engine
