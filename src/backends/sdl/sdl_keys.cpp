// Translation of the window's key events into PC keyboard keys.
#include "backends/sdl/sdl_keys.h"

#include <optional>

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

}  // namespace

KeyPress translateKeyDown(SDL_Keycode keycode, SDL_Scancode scancode, uint16_t modifiers) {
  const KeyModifiers held{(modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CTRL) != 0,
                          (modifiers & KMOD_ALT) != 0};
  const bool num_lock = (modifiers & KMOD_NUM) != 0;
  using Kind = PressedKey::Kind;
  PressedKey key;
  if (keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER || keycode == SDLK_RETURN2) {
    key.kind = Kind::kEnter;
  } else if (keycode == SDLK_BACKSPACE) {
    key.kind = Kind::kBackspace;
  } else if (keycode == SDLK_TAB) {
    key.kind = Kind::kTab;
  } else if (keycode == SDLK_ESCAPE) {
    key.kind = Kind::kEsc;
  } else if (keycode == SDLK_PRINTSCREEN) {
    key.kind = Kind::kPrtSc;
  } else if (const std::optional<SpecialKey> special = specialKeyOf(keycode, num_lock)) {
    key.kind = Kind::kSpecial;
    key.special = *special;
  } else if (const std::optional<char> letter = letterOf(keycode, scancode)) {
    key.kind = Kind::kLetter;
    key.character = *letter;
  } else if (const std::optional<char> top_row = digitRowCharacterOf(scancode)) {
    key.kind = Kind::kDigitRow;
    key.character = *top_row;
  }
  return translatePress(key, held);
}

}  // namespace bathysim
