// Translation of the page's key events into PC keyboard keys.
#include "backends/web/web_keys.h"

#include <array>
#include <optional>
#include <utility>

namespace bathysim {

namespace {

// The DOM's names of the keys that have extended codes. The keypad's keys
// carry these names too while Num Lock is off.
constexpr std::array<std::pair<std::string_view, SpecialKey>, 22> kSpecialNames = {{
    {"F1", SpecialKey::kF1},         {"F2", SpecialKey::kF2},       {"F3", SpecialKey::kF3},
    {"F4", SpecialKey::kF4},         {"F5", SpecialKey::kF5},       {"F6", SpecialKey::kF6},
    {"F7", SpecialKey::kF7},         {"F8", SpecialKey::kF8},       {"F9", SpecialKey::kF9},
    {"F10", SpecialKey::kF10},       {"F11", SpecialKey::kF11},     {"F12", SpecialKey::kF12},
    {"ArrowUp", SpecialKey::kUp},    {"ArrowDown", SpecialKey::kDown},
    {"ArrowLeft", SpecialKey::kLeft}, {"ArrowRight", SpecialKey::kRight},
    {"Home", SpecialKey::kHome},     {"End", SpecialKey::kEnd},
    {"PageUp", SpecialKey::kPgUp},   {"PageDown", SpecialKey::kPgDn},
    {"Insert", SpecialKey::kIns},    {"Delete", SpecialKey::kDel},
}};

std::optional<SpecialKey> specialKeyOf(std::string_view key) {
  for (const auto& [name, special] : kSpecialNames) {
    if (key == name) return special;
  }
  return std::nullopt;
}

// The letter of a letter key: the layout's letter where it is a Latin one,
// else the letter at that place on a US keyboard.
std::optional<char> letterOf(std::string_view key, std::string_view code) {
  if (key.size() == 1) {
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return c;
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  }
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<char>(code[3] - 'A' + 'a');
  return std::nullopt;
}

// The top row's digit, minus and equals keys by place.
std::optional<char> digitRowCharacterOf(std::string_view code) {
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
    return code[5];
  if (code == "Minus") return '-';
  if (code == "Equal") return '=';
  return std::nullopt;
}

// Whether `key` is one character (one UTF-8 sequence) rather than a name.
bool isOneCharacter(std::string_view key) {
  if (key.empty()) return false;
  const auto lead = static_cast<unsigned char>(key[0]);
  size_t length = 1;
  if (lead >= 0xF0) length = 4;
  else if (lead >= 0xE0) length = 3;
  else if (lead >= 0xC0) length = 2;
  return key.size() == length;
}

}  // namespace

KeyPress translateWebKeyDown(std::string_view key, std::string_view code, KeyModifiers modifiers) {
  using Kind = PressedKey::Kind;
  PressedKey pressed;
  if (key == "Enter") {
    pressed.kind = Kind::kEnter;
  } else if (key == "Backspace") {
    pressed.kind = Kind::kBackspace;
  } else if (key == "Tab") {
    pressed.kind = Kind::kTab;
  } else if (key == "Escape" || key == "Esc") {
    pressed.kind = Kind::kEsc;
  } else if (key == "PrintScreen") {
    pressed.kind = Kind::kPrtSc;
  } else if (const std::optional<SpecialKey> special = specialKeyOf(key)) {
    pressed.kind = Kind::kSpecial;
    pressed.special = *special;
  } else if (const std::optional<char> letter = letterOf(key, code)) {
    pressed.kind = Kind::kLetter;
    pressed.character = *letter;
  } else if (const std::optional<char> top_row = digitRowCharacterOf(code)) {
    pressed.kind = Kind::kDigitRow;
    pressed.character = *top_row;
  }
  KeyPress press = translatePress(pressed, modifiers);
  // The character the press types, where the press itself means nothing more.
  if (press.action == KeyAction::kNone && !press.consumes_text && isOneCharacter(key)) {
    const std::string typed = translateTextInput(key);
    if (!typed.empty()) press = {KeyAction::kKey, typed, true};
  }
  return press;
}

}  // namespace bathysim
