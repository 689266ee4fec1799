#pragma once
// Keys of the development keyboard that the game and the debug tools read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class KeyCode : uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Escape, Return, Backspace, Tab,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Count,  ///< number of codes, not a key
};

inline constexpr size_t KeyCodeCount = static_cast<size_t>(KeyCode::Count);

/// The key's name as written in the enumeration ("Space", "Alpha1", "F12").
const char* ToString(KeyCode key);
/// The key of a name, ignoring case ("space" and "Space" both give Space); none for
/// names that are not keys ("None" and "Count" included).
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace engine
