// The keys of the PC keyboard: one table of every key that has a name, with
// the character or the extended codes it sends (special keys arrive as
// character 0 followed by the extended code) and which of its Shift, Ctrl and
// Alt forms key scripts name. The key-script parser and writer, the window's
// key translation and the key card all read this one table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bathysim {

enum class Modifier { kNone, kShift, kCtrl, kAlt };
inline constexpr std::array<Modifier, 4> kModifiers = {Modifier::kNone, Modifier::kShift,
                                                       Modifier::kCtrl, Modifier::kAlt};
// "Shift+", "Ctrl+", "Alt+" (and "" for none), as key names write them.
std::string_view modifierPrefix(Modifier modifier);

// The special keys that have extended codes.
enum class SpecialKey {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
  kPrtSc,  // only Ctrl+PrtSc has a code; PrtSc alone is the window's screenshot
};

// One named key of the table.
struct PcKey {
  std::string_view name;   // as key scripts and the key card write it
  std::string_view alias;  // a second spelling that key scripts accept, or ""
  // A character key (Enter, Backspace, Tab, Esc, Space) sends this one
  // character; -1 for a special key.
  int character = -1;
  SpecialKey special = SpecialKey::kF1;  // special keys only
  // Special keys: the extended code sent with no modifier, Shift, Ctrl and
  // Alt (indexed by Modifier); -1 where the keyboard sends none.
  std::array<int, 4> codes = {-1, -1, -1, -1};
  // Which of those forms key scripts write by name ("Shift+F2", "Ctrl+Left").
  std::array<bool, 4> named = {true, false, false, false};

  constexpr bool isCharacter() const { return character >= 0; }
  constexpr int code(Modifier modifier) const { return codes[static_cast<int>(modifier)]; }
  constexpr bool namedWith(Modifier modifier) const { return named[static_cast<int>(modifier)]; }
};

// Every named key, character keys first, then the special keys in the order
// of SpecialKey.
std::span<const PcKey> pcKeys();

// The key named `name` (case-insensitive, name or alias), if any.
const PcKey* pcKeyByName(std::string_view name);

// Character 0 followed by `code`.
inline std::string extendedKey(uint8_t code) { return std::string{'\0', static_cast<char>(code)}; }

// Extended code of a special key with a modifier, if a PC keyboard sends one.
std::optional<uint8_t> specialKeyCode(SpecialKey key, Modifier modifier);

// Extended code of Alt with a letter (either case), a digit, '-' or '='.
std::optional<uint8_t> altCharacterCode(char c);
// The other way: the capital letter, digit, '-' or '=' whose Alt form sends
// `code`, if any.
std::optional<char> altCharacterOf(uint8_t code);

// The special key named `name` (case-insensitive: "F1", "PgUp", "Del", ...).
std::optional<SpecialKey> specialKeyByName(std::string_view name);

}  // namespace bathysim
