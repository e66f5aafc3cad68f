// The meaning of a key press and the code page 437 form of typed text.
#include "platform/keys/key_press.h"

#include <array>
#include <optional>

#include "platform/keys/cp437.h"

namespace bathysim {

namespace {

KeyPress deliver(std::string key) { return {KeyAction::kKey, std::move(key), true}; }

}  // namespace

KeyPress translatePress(const PressedKey& key, KeyModifiers modifiers) {
  const bool shift = modifiers.shift;
  const bool ctrl = modifiers.ctrl;
  const bool alt = modifiers.alt;
  using Kind = PressedKey::Kind;

  switch (key.kind) {
    case Kind::kEnter:
      if (alt) return {KeyAction::kToggleFullscreen, "", true};
      return deliver("\r");
    case Kind::kBackspace: return deliver("\b");
    case Kind::kTab: return deliver("\t");
    case Kind::kEsc: return deliver("\x1b");
    case Kind::kPrtSc:
      // Ctrl+PrtSc has a code of its own on the PC keyboard.
      if (ctrl && !alt) return deliver(extendedKey(114));
      return {KeyAction::kScreenshot, "", true};
    case Kind::kSpecial: {
      // As on the PC, Alt wins over Ctrl and Ctrl over Shift.
      Modifier modifier = Modifier::kNone;
      if (alt) {
        modifier = Modifier::kAlt;
      } else if (ctrl) {
        modifier = Modifier::kCtrl;
      } else if (shift) {
        modifier = Modifier::kShift;
      }
      if (const std::optional<uint8_t> code = specialKeyCode(key.special, modifier))
        return deliver(extendedKey(*code));
      return {KeyAction::kNone, "", true};
    }
    case Kind::kOther:
    case Kind::kLetter:
    case Kind::kDigitRow:
      break;
  }

  // Ctrl and Alt together are how some systems report AltGr: the press
  // types its character as text like any other.
  if (ctrl == alt) return {};

  if (alt) {
    if (key.kind == Kind::kLetter || key.kind == Kind::kDigitRow) {
      if (const std::optional<uint8_t> code = altCharacterCode(key.character))
        return deliver(extendedKey(*code));
    }
    return {KeyAction::kNone, "", true};
  }

  // Ctrl with a letter is its control character, Ctrl+A = 1 to Ctrl+Z = 26.
  if (key.kind == Kind::kLetter) return deliver(std::string(1, static_cast<char>(key.character - 'a' + 1)));
  return {KeyAction::kNone, "", true};
}

uint8_t typedCharacterCode(char32_t character) {
  if (character >= 0x20 && character <= 0x7E) return static_cast<uint8_t>(character);
  if (character < 0xA0) return 0;  // control characters, DEL and the C1 controls
  // The upper half of the code page, looked up in its own table once.
  static const std::array<char32_t, 128> kUpperHalf = [] {
    std::array<char32_t, 128> table{};
    for (int code = 128; code < 256; ++code) table[code - 128] = cp437ToUnicode(static_cast<uint8_t>(code));
    return table;
  }();
  for (int i = 0; i < 128; ++i) {
    if (kUpperHalf[i] == character) return static_cast<uint8_t>(128 + i);
  }
  return 0;
}

std::string translateTextInput(std::string_view utf8) {
  std::string keys;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int length = 0;
    char32_t character = 0;
    char32_t smallest = 0;  // below this the sequence is overlong
    if (lead < 0x80) {
      length = 1;
      character = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      character = lead & 0x1F;
      smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      character = lead & 0x0F;
      smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      character = lead & 0x07;
      smallest = 0x10000;
    } else {
      ++i;  // a stray continuation byte or an invalid lead byte
      continue;
    }
    bool well_formed = i + length <= utf8.size();
    for (int k = 1; well_formed && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) {
        well_formed = false;
      } else {
        character = (character << 6) | (next & 0x3F);
      }
    }
    if (!well_formed || character < smallest || character > 0x10FFFF ||
        (character >= 0xD800 && character <= 0xDFFF)) {
      ++i;  // skip the lead byte and resynchronise on the next one
      continue;
    }
    i += length;
    if (const uint8_t code = typedCharacterCode(character)) keys.push_back(static_cast<char>(code));
  }
  return keys;
}

}  // namespace bathysim
