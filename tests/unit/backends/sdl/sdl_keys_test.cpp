// The window's key translation: key presses and typed text become exactly
// the keys a PC keyboard delivers.
#include "backends/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace bathysim {
namespace {

std::string ext(int code) { return std::string{'\0', static_cast<char>(code)}; }

struct KeyCase {
  const char* what;
  SDL_Keycode keycode;
  SDL_Scancode scancode;
  uint16_t modifiers;
  std::string expected;  // the key delivered
};

TEST(SdlKeysTest, KeyPressesDeliverPcKeys) {
  const KeyCase cases[] = {
      {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, "\r"},
      {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, "\r"},
      {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, "\b"},
      {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, "\t"},
      {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, "\x1b"},
      {"F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, ext(59)},
      {"F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, ext(68)},
      {"F11", SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, ext(133)},
      {"F12", SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, ext(134)},
      {"Shift+F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_LSHIFT, ext(84)},
      {"Shift+F2", SDLK_F2, SDL_SCANCODE_F2, KMOD_RSHIFT, ext(85)},
      {"Ctrl+F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_LCTRL, ext(94)},
      {"Alt+F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_LALT, ext(104)},
      {"Alt+F9", SDLK_F9, SDL_SCANCODE_F9, KMOD_RALT, ext(112)},
      {"Alt wins over Ctrl and Shift", SDLK_F5, SDL_SCANCODE_F5, KMOD_LALT | KMOD_LCTRL | KMOD_LSHIFT,
       ext(108)},
      {"Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, ext(72)},
      {"Shift+Up is Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_LSHIFT, ext(72)},
      {"Ctrl+Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL, ext(115)},
      {"Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, ext(71)},
      {"End", SDLK_END, SDL_SCANCODE_END, KMOD_NONE, ext(79)},
      {"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, ext(73)},
      {"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, ext(81)},
      {"Ins", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, ext(82)},
      {"Del", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, ext(83)},
      {"Ctrl+PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_RCTRL, ext(132)},
      {"keypad 8 without Num Lock is Up", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, ext(72)},
      {"keypad . without Num Lock is Del", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, ext(83)},
      {"Alt+Z", SDLK_z, SDL_SCANCODE_Z, KMOD_LALT, ext(44)},
      {"Alt+X", SDLK_x, SDL_SCANCODE_X, KMOD_LALT, ext(45)},
      {"Alt+C", SDLK_c, SDL_SCANCODE_C, KMOD_LALT, ext(46)},
      {"Alt+V", SDLK_v, SDL_SCANCODE_V, KMOD_LALT, ext(47)},
      {"Alt+B", SDLK_b, SDL_SCANCODE_B, KMOD_LALT, ext(48)},
      {"Alt+N", SDLK_n, SDL_SCANCODE_N, KMOD_LALT, ext(49)},
      {"Alt+M", SDLK_m, SDL_SCANCODE_M, KMOD_LALT, ext(50)},
      {"Alt+Shift+Q", SDLK_q, SDL_SCANCODE_Q, KMOD_LALT | KMOD_LSHIFT, ext(16)},
      {"Alt+1", SDLK_1, SDL_SCANCODE_1, KMOD_LALT, ext(120)},
      {"Alt+0", SDLK_0, SDL_SCANCODE_0, KMOD_LALT, ext(129)},
      {"Alt+-", SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_LALT, ext(130)},
      {"Alt+=", SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LALT, ext(131)},
      // On a French keyboard the top row's first key is "&": Alt with it is
      // still Alt+1, by its place.
      {"Alt+1 on another layout", SDLK_AMPERSAND, SDL_SCANCODE_1, KMOD_LALT, ext(120)},
      // A Cyrillic layout: the letter at the place of Z.
      {"Alt+Z on another script", 0x044F, SDL_SCANCODE_Z, KMOD_LALT, ext(44)},
      {"Ctrl+A", SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, "\x01"},
      {"Ctrl+Shift+Z", SDLK_z, SDL_SCANCODE_Z, KMOD_RCTRL | KMOD_LSHIFT, "\x1a"},
      // On a German keyboard the key at the place of Y types Z.
      {"Ctrl+Z by the layout's letter", SDLK_z, SDL_SCANCODE_Y, KMOD_LCTRL, "\x1a"},
      {"Ctrl+PrtSc", SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, KMOD_LCTRL, ext(114)},
  };
  for (const KeyCase& c : cases) {
    const KeyPress press = translateKeyDown(c.keycode, c.scancode, c.modifiers);
    EXPECT_EQ(press.action, KeyAction::kKey) << c.what;
    EXPECT_EQ(press.key, c.expected) << c.what;
    EXPECT_TRUE(press.consumes_text) << c.what;
  }
}

// Keys that deliver nothing from the key press itself. A character key
// without Ctrl or Alt (and AltGr, seen as Ctrl+Alt) leaves its character to
// the text input that follows; the others also drop that text, so a press is
// never delivered twice.
TEST(SdlKeysTest, PressesThatLeaveOrDropTheirText) {
  const struct {
    const char* what;
    SDL_Keycode keycode;
    SDL_Scancode scancode;
    uint16_t modifiers;
    bool consumes_text;
  } cases[] = {
      {"a", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, false},
      {"Shift+a", SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, false},
      {"Caps Lock a", SDLK_a, SDL_SCANCODE_A, KMOD_CAPS, false},
      {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, false},
      {"keypad 8 with Num Lock", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, false},
      {"keypad *", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, KMOD_NONE, false},
      {"AltGr as Ctrl+Alt with Q", SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL | KMOD_RALT, false},
      {"AltGr as mode switch", SDLK_q, SDL_SCANCODE_Q, KMOD_MODE, false},
      {"Ctrl+1", SDLK_1, SDL_SCANCODE_1, KMOD_LCTRL, true},
      {"Alt+comma", SDLK_COMMA, SDL_SCANCODE_COMMA, KMOD_LALT, true},
      {"Shift alone", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, false},
  };
  for (const auto& c : cases) {
    const KeyPress press = translateKeyDown(c.keycode, c.scancode, c.modifiers);
    EXPECT_EQ(press.action, KeyAction::kNone) << c.what;
    EXPECT_EQ(press.key, "") << c.what;
    EXPECT_EQ(press.consumes_text, c.consumes_text) << c.what;
  }
}

TEST(SdlKeysTest, WindowKeysSendNoKey) {
  for (const SDL_Keycode enter : {SDLK_RETURN, SDLK_KP_ENTER}) {
    const KeyPress press = translateKeyDown(enter, SDL_SCANCODE_RETURN, KMOD_LALT);
    EXPECT_EQ(press.action, KeyAction::kToggleFullscreen);
    EXPECT_EQ(press.key, "");
  }
  for (const uint16_t modifiers : {KMOD_NONE, KMOD_LSHIFT, KMOD_LALT}) {
    const KeyPress press = translateKeyDown(SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, modifiers);
    EXPECT_EQ(press.action, KeyAction::kScreenshot);
    EXPECT_EQ(press.key, "");
  }
}

TEST(SdlKeysTest, TypedTextBecomesCodePage437) {
  const struct {
    const char* text;
    std::string expected;
  } cases[] = {
      {"a", "a"},
      {"Z", "Z"},
      {"/", "/"},
      {"~", "~"},
      {"ab", "ab"},  // an input method may commit several characters at once
      {"\xC3\xA9", "\x82"},          // e acute
      {"\xC3\xBC", "\x81"},          // u umlaut
      {"\xC2\xB0", "\xF8"},          // degree sign
      {"\xC2\xB2", "\xFD"},          // superscript two
      {"\xC3\x85", "\x8F"},          // A with ring
      {"\xE2\x82\xAC", ""},          // the euro sign is not in the code page
      {"\xE2\x98\xBA", ""},          // the smiling face: its code is Ctrl+A's
      {"\xF0\x9F\x90\x9F", ""},      // a fish
      {"x\xC3\xA9y", "x\x82y"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(translateTextInput(c.text), c.expected) << c.text;
}

TEST(SdlKeysTest, MalformedTextIsSkippedNotMisread) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"\x80" "a", "a"},               // a stray continuation byte
      {"\xC3", ""},                    // cut short at the end
      {"\xC3" "a", "a"},               // cut short by a plain character
      {"\xC0\xA1", ""},                // an overlong "!" (and the byte after it)
      {"\xED\xA0\x80" "b", "b"},       // an encoded surrogate
      {"\xF8\x88\x80\x80\x80", ""},    // five-byte forms do not exist
      {std::string("\0q", 2), "q"},    // NUL is a control character
      {"\x7F", ""},                    // DEL
      {"\xC2\x85", ""},                // a C1 control (NEL)
  };
  for (const auto& c : cases) EXPECT_EQ(translateTextInput(c.text), c.expected);
}

}  // namespace
}  // namespace bathysim
