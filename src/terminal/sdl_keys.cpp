// Translation of the window's key events into PC keyboard keys.
#include "terminal/sdl_keys.h"

#include <array>
#include <optional>

#include "terminal/cp437.h"
#include "terminal/pc_keys.h"

namespace bathysim {

namespace {

// The special key of a key code, if it is one. The keypad's digit keys are
// the cursor keys while Num Lock is off (while it is on they type digits).
std::optional<SpecialKey> specialKeyOf(SDL_Keycode keycode, bool num_lock) {
  switch (keycode) {
    case SDLK_F1: return SpecialKey::kF1;
    case SDLK_F2: return SpecialKey::kF2;
    case SDLK_F3: return SpecialKey::kF3;
    case SDLK_F4: return SpecialKey::kF4;
    case SDLK_F5: return SpecialKey::kF5;
    case SDLK_F6: return SpecialKey::kF6;
    case SDLK_F7: return SpecialKey::kF7;
    case SDLK_F8: return SpecialKey::kF8;
    case SDLK_F9: return SpecialKey::kF9;
    case SDLK_F10: return SpecialKey::kF10;
    case SDLK_F11: return SpecialKey::kF11;
    case SDLK_F12: return SpecialKey::kF12;
    case SDLK_UP: return SpecialKey::kUp;
    case SDLK_DOWN: return SpecialKey::kDown;
    case SDLK_LEFT: return SpecialKey::kLeft;
    case SDLK_RIGHT: return SpecialKey::kRight;
    case SDLK_HOME: return SpecialKey::kHome;
    case SDLK_END: return SpecialKey::kEnd;
    case SDLK_PAGEUP: return SpecialKey::kPgUp;
    case SDLK_PAGEDOWN: return SpecialKey::kPgDn;
    case SDLK_INSERT: return SpecialKey::kIns;
    case SDLK_DELETE: return SpecialKey::kDel;
    default: break;
  }
  if (num_lock) return std::nullopt;
  switch (keycode) {
    case SDLK_KP_8: return SpecialKey::kUp;
    case SDLK_KP_2: return SpecialKey::kDown;
    case SDLK_KP_4: return SpecialKey::kLeft;
    case SDLK_KP_6: return SpecialKey::kRight;
    case SDLK_KP_7: return SpecialKey::kHome;
    case SDLK_KP_1: return SpecialKey::kEnd;
    case SDLK_KP_9: return SpecialKey::kPgUp;
    case SDLK_KP_3: return SpecialKey::kPgDn;
    case SDLK_KP_0: return SpecialKey::kIns;
    case SDLK_KP_PERIOD: return SpecialKey::kDel;
    default: return std::nullopt;
  }
}

// The letter of a letter key: the layout's letter where it is a Latin one,
// else the letter printed at that place on a US keyboard (so Ctrl and Alt
// combinations still work on a keyboard with another script).
std::optional<char> letterOf(SDL_Keycode keycode, SDL_Scancode scancode) {
  if (keycode >= SDLK_a && keycode <= SDLK_z) return static_cast<char>(keycode);
  if (keycode > 127 && scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
  return std::nullopt;
}

// The character of the top row's digit, minus and equals keys, by place (as
// the PC's Alt codes are), whatever the layout prints on them.
std::optional<char> digitRowCharacterOf(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return static_cast<char>('1' + (scancode - SDL_SCANCODE_1));
  if (scancode == SDL_SCANCODE_0) return '0';
  if (scancode == SDL_SCANCODE_MINUS) return '-';
  if (scancode == SDL_SCANCODE_EQUALS) return '=';
  return std::nullopt;
}

KeyPress deliver(std::string key) { return {KeyAction::kKey, std::move(key), true}; }

}  // namespace

KeyPress translateKeyDown(SDL_Keycode keycode, SDL_Scancode scancode, uint16_t modifiers) {
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  const bool num_lock = (modifiers & KMOD_NUM) != 0;

  if (keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER || keycode == SDLK_RETURN2) {
    if (alt) return {KeyAction::kToggleFullscreen, "", true};
    return deliver("\r");
  }
  if (keycode == SDLK_BACKSPACE) return deliver("\b");
  if (keycode == SDLK_TAB) return deliver("\t");
  if (keycode == SDLK_ESCAPE) return deliver("\x1b");
  if (keycode == SDLK_PRINTSCREEN) {
    // Ctrl+PrtSc has a code of its own on the PC keyboard.
    if (ctrl && !alt) return deliver(extendedKey(114));
    return {KeyAction::kScreenshot, "", true};
  }

  if (const std::optional<SpecialKey> special = specialKeyOf(keycode, num_lock)) {
    // As on the PC, Alt wins over Ctrl and Ctrl over Shift.
    Modifier modifier = Modifier::kNone;
    if (alt) {
      modifier = Modifier::kAlt;
    } else if (ctrl) {
      modifier = Modifier::kCtrl;
    } else if (shift) {
      modifier = Modifier::kShift;
    }
    if (const std::optional<uint8_t> code = specialKeyCode(*special, modifier))
      return deliver(extendedKey(*code));
    return {KeyAction::kNone, "", true};
  }

  // Ctrl and Alt together are how some systems report AltGr: the press
  // types its character through text input like any other.
  if (ctrl == alt) return {};

  if (alt) {
    std::optional<char> c = letterOf(keycode, scancode);
    if (!c) c = digitRowCharacterOf(scancode);
    if (c) {
      if (const std::optional<uint8_t> code = altCharacterCode(*c)) return deliver(extendedKey(*code));
    }
    return {KeyAction::kNone, "", true};
  }

  // Ctrl with a letter is its control character, Ctrl+A = 1 to Ctrl+Z = 26.
  if (const std::optional<char> c = letterOf(keycode, scancode))
    return deliver(std::string(1, static_cast<char>(*c - 'a' + 1)));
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
