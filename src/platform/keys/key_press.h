// What one key press means, whatever keyboard library reported it: every
// backend with a real keyboard names the key it saw (one of the PC table's
// special keys, a letter or top-row key by its place, Enter, ...) and the
// modifiers held, and gets back the PC key it sends. Also the typed text of
// a press, in code page 437.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keys/pc_keys.h"

namespace bathysim {

// What a key press asks of the backend.
enum class KeyAction {
  kNone,              // nothing (a plain character key: its typed text follows)
  kKey,               // deliver `key`
  kScreenshot,        // PrtSc: save a picture of the screen, deliver nothing
  kToggleFullscreen,  // Alt+Enter
};

struct KeyPress {
  KeyAction action = KeyAction::kNone;
  std::string key;  // one character, or character 0 and the extended code
  // The press is complete in itself: any text that the same press types
  // (Alt+A typing "a", a keypad arrow typing "8") is to be dropped.
  bool consumes_text = false;
};

// The key pressed, as a backend identifies it.
struct PressedKey {
  enum class Kind {
    kOther,      // no key of the PC keyboard's table (a plain character key)
    kEnter,      // either Enter key
    kBackspace,
    kTab,
    kEsc,
    kPrtSc,
    kSpecial,    // `special`
    kLetter,     // `character` 'a' to 'z': the letter key at that place
    kDigitRow,   // `character` '0'-'9', '-' or '=': the top-row key at that place
  };
  Kind kind = Kind::kOther;
  SpecialKey special = SpecialKey::kF1;
  char character = 0;
};

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The meaning of pressing `key` with `modifiers` held.
KeyPress translatePress(const PressedKey& key, KeyModifiers modifiers);

// The characters of typed text (UTF-8) in code page 437, one key per byte
// of the result. Characters that code page 437 lacks, control characters
// and malformed bytes are left out.
std::string translateTextInput(std::string_view utf8);

// The code page 437 code of a Unicode character typed as text, or 0 when it
// has none (control characters have none: they come from their own keys).
uint8_t typedCharacterCode(char32_t character);

}  // namespace bathysim
