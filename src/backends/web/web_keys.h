// Translation of the page's keyboard events (the DOM's KeyboardEvent "key"
// and "code" strings) into the keys of the PC keyboard, through the same
// press rules as the window (platform/keys/key_press.h). Pure functions: no
// browser is needed to use them.
#pragma once

#include <string_view>

#include "platform/keys/key_press.h"

namespace bathysim {

// The meaning of a keydown event: its "key" (the layout's character, or the
// key's name such as "F1", "ArrowUp", "Enter"), its "code" (the place on the
// keyboard, "KeyA", "Digit1") and the modifiers held. A press that types a
// character comes back as that character (code page 437) to deliver.
KeyPress translateWebKeyDown(std::string_view key, std::string_view code, KeyModifiers modifiers);

}  // namespace bathysim
