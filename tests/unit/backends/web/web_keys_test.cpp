// The page's key translation: DOM key events become the keys a PC keyboard
// (and the window) delivers.
#include "backends/web/web_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace bathysim {
namespace {

// Builds the two-character string of an extended key, NUL and then the code. A plain "\0;" literal
// turned into a std::string would end at the NUL and come out empty.
std::string ext(int code) { return std::string{'\0', static_cast<char>(code)}; }

// The flags stand in the order Shift, Ctrl, Alt. AltGr is seen as Ctrl and Alt together, so the
// translation has to tell it from either one alone.
constexpr KeyModifiers kNone{};
constexpr KeyModifiers kShift{true, false, false};
constexpr KeyModifiers kCtrl{false, true, false};
constexpr KeyModifiers kAlt{false, false, true};
constexpr KeyModifiers kAltGr{false, true, true};

TEST(WebKeys, KeyEventsDeliverPcKeys) {
  struct Case {
    const char* key;
    const char* code;
    KeyModifiers modifiers;
    std::string expected;
  };
  // Key and code are given apart because either may decide. Numpad8 delivers Up or "8" depending
  // on the key, while Alt goes by the code, so a Cyrillic letter at KeyA still gives Alt+A, 30.
  // Plain characters are delivered by the press itself, already in code page 437.
  const Case cases[] = {
      {"Enter", "NumpadEnter", kNone, "\r"},
      {"Backspace", "Backspace", kNone, "\b"},
      {"Tab", "Tab", kShift, "\t"},
      {"Escape", "Escape", kNone, "\x1b"},
      {"F1", "F1", kNone, ext(59)},
      {"F2", "F2", kShift, ext(85)},
      {"F5", "F5", kCtrl, ext(98)},
      {"F10", "F10", kAlt, ext(113)},
      {"F11", "F11", kNone, ext(133)},
      {"F12", "F12", kShift, ext(136)},
      {"ArrowUp", "Numpad8", kNone, ext(72)},  // keypad without Num Lock
      {"ArrowLeft", "ArrowLeft", kCtrl, ext(115)},
      {"PageUp", "PageUp", kCtrl, ext(132)},
      {"Insert", "Insert", kNone, ext(82)},
      {"Delete", "NumpadDecimal", kNone, ext(83)},
      {"PrintScreen", "PrintScreen", kCtrl, ext(114)},
      {"a", "KeyA", kNone, "a"},
      {"A", "KeyA", kShift, "A"},
      {"+", "NumpadAdd", kNone, "+"},
      {"8", "Numpad8", kNone, "8"},  // keypad with Num Lock types
      {"a", "KeyA", kCtrl, "\x01"},
      {"Z", "KeyZ", kCtrl, "\x1a"},
      {"a", "KeyA", kAlt, ext(30)},
      {"1", "Digit1", kAlt, ext(120)},
      {"=", "Equal", kAlt, ext(131)},
      {"\xd1\x84", "KeyA", kAlt, ext(30)},  // another script: the key's place
      {"\xc3\xa4", "Quote", kNone, "\x84"},  // a-umlaut in code page 437
      {"@", "KeyQ", kAltGr, "@"},            // AltGr types its character
  };
  for (const Case& c : cases) {
    const KeyPress press = translateWebKeyDown(c.key, c.code, c.modifiers);
    EXPECT_EQ(press.action, KeyAction::kKey) << c.key;
    EXPECT_EQ(press.key, c.expected) << c.key;
  }
}

TEST(WebKeys, PressesThatDeliverNoKey) {
  // The modifiers decide here: PrintScreen with Ctrl and Enter without Alt are delivered as keys
  // in the table above.
  EXPECT_EQ(translateWebKeyDown("PrintScreen", "PrintScreen", kNone).action, KeyAction::kScreenshot);
  EXPECT_EQ(translateWebKeyDown("Enter", "Enter", kAlt).action, KeyAction::kToggleFullscreen);
  // These names are longer than one character and must not be typed out as text.
  for (const char* key : {"Shift", "Control", "CapsLock", "Dead", "Unidentified"}) {
    EXPECT_EQ(translateWebKeyDown(key, "", kNone).action, KeyAction::kNone) << key;
  }
  // AltGr does type its character, as "@" shows above, but only if code page 437 has it.
  EXPECT_EQ(translateWebKeyDown("\xe2\x82\xac", "KeyE", kAltGr).action, KeyAction::kNone);  // no euro in 437
  EXPECT_EQ(translateWebKeyDown(",", "Comma", kCtrl).action, KeyAction::kNone);
}

}  // namespace
}  // namespace bathysim
