// The PC keyboard's key codes: special keys arrive as character 0 followed
// by the extended code. Shared by the window's key translation and the
// headless runner's key script.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bathysim {

enum class Modifier { kNone, kShift, kCtrl, kAlt };

// The special keys that have extended codes.
enum class SpecialKey {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel
};

// Character 0 followed by `code`.
inline std::string extendedKey(uint8_t code) { return std::string{'\0', static_cast<char>(code)}; }

// Extended code of a special key with a modifier, if a PC keyboard sends one.
std::optional<uint8_t> specialKeyCode(SpecialKey key, Modifier modifier);

// Extended code of Alt with a letter (either case), a digit, '-' or '='.
std::optional<uint8_t> altCharacterCode(char c);

// The special key named `name` (case-insensitive: "F1", "PgUp", "Del", ...).
std::optional<SpecialKey> specialKeyByName(std::string_view name);

}  // namespace bathysim
