// Translation of the window's keyboard events into the keys of the PC
// keyboard: printable characters (from text input, so the keyboard layout is
// honoured), the control characters of Backspace, Tab, Enter and Esc, and
// character 0 followed by the extended code for the special keys, Alt with a
// letter or digit, and their Shift, Ctrl and Alt forms (platform/keys/key_press.h
// decides; this names the SDL key). Pure functions: no window is needed.
#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>

#include "platform/keys/key_press.h"

namespace bathysim {

// The meaning of a key-down event with the modifier state `modifiers`
// (SDL_Keymod bits).
KeyPress translateKeyDown(SDL_Keycode keycode, SDL_Scancode scancode, uint16_t modifiers);

}  // namespace bathysim
