#pragma once
// Keyboard keys the game and the desktop front end care about. The platform back key (Android's back,
// the browser's back) arrives as Escape, as players and phones expect.
#include <optional>
#include <string_view>

namespace engine {

// clang-format off
enum class Key : int {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Escape, Space, Return, Tab, Backspace, LeftShift, RightShift, LeftControl, RightControl,
    Count
};
// clang-format on

inline constexpr int keyCount = static_cast<int>(Key::Count);

// "W", "UpArrow", "Escape", ... as the scenario scripts and key maps spell them.
std::string_view keyName(Key key);
std::optional<Key> keyFromName(std::string_view name);

} // namespace engine
