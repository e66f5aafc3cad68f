// Translation of the window's keyboard events into the keys of the PC
// keyboard: printable characters (from text input, so the keyboard layout is
// honoured), the control characters of Backspace, Tab, Enter and Esc, and
// character 0 followed by the extended code for the special keys, Alt with a
// letter or digit, and their Shift, Ctrl and Alt forms. Pure functions: no
// window is needed to use them.
#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace bathysim {

// What one key press means to the window.
enum class KeyAction {
  kNone,              // nothing (a plain character key: its text input follows)
  kKey,               // deliver `key`
  kScreenshot,        // PrtSc: save a picture of the screen, deliver nothing
  kToggleFullscreen,  // Alt+Enter
};

struct KeyPress {
  KeyAction action = KeyAction::kNone;
  std::string key;  // one character, or character 0 and the extended code
  // The press is complete in itself: any text input that the same press
  // produces (Alt+A typing "a", a keypad arrow typing "8") is to be dropped.
  bool consumes_text = false;
};

// The meaning of a key-down event with the modifier state `modifiers`
// (SDL_Keymod bits).
KeyPress translateKeyDown(SDL_Keycode keycode, SDL_Scancode scancode, uint16_t modifiers);

// The characters of a text-input event (UTF-8) in code page 437, one key per
// byte of the result. Characters that code page 437 lacks, control
// characters and malformed bytes are left out.
std::string translateTextInput(std::string_view utf8);

// The code page 437 code of a Unicode character typed as text, or 0 when it
// has none (control characters have none: they come from their own keys).
uint8_t typedCharacterCode(char32_t character);

}  // namespace bathysim
