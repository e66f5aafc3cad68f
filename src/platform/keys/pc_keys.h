// The keys of the PC keyboard: one table of every key that has a name, with
// the character or the extended codes it sends (special keys arrive as
// character 0 followed by the extended code) and which of its Shift, Ctrl and
// Alt forms key scripts name. The key-script parser and writer, the window's
// key translation and the key card all read this one table; the reading of
// one key's name is constexpr, so that tables written with key names are
// checked when they are compiled.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bathysim {

enum class Modifier { kNone, kShift, kCtrl, kAlt };
inline constexpr std::array<Modifier, 4> kModifiers = {Modifier::kNone, Modifier::kShift,
                                                       Modifier::kCtrl, Modifier::kAlt};

// "Shift+", "Ctrl+", "Alt+" (and "" for none), as key names write them.
constexpr std::string_view modifierPrefix(Modifier modifier) {
  switch (modifier) {
    case Modifier::kShift: return "Shift+";
    case Modifier::kCtrl: return "Ctrl+";
    case Modifier::kAlt: return "Alt+";
    case Modifier::kNone: break;
  }
  return "";
}

// The special keys that have extended codes.
enum class SpecialKey {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
  kPrtSc,  // only Ctrl+PrtSc has a code; PrtSc alone is the window's screenshot
};

// One named key of the table.
struct PcKey {
  std::string_view name;   // as key scripts and the key card write it
  std::string_view alias;  // a second spelling that key scripts accept, or ""
  // A character key (Enter, Backspace, Tab, Esc, Space) sends this one
  // character; -1 for a special key.
  int character = -1;
  SpecialKey special = SpecialKey::kF1;  // special keys only
  // Special keys: the extended code sent with no modifier, Shift, Ctrl and
  // Alt (indexed by Modifier); -1 where the keyboard sends none.
  std::array<int, 4> codes = {-1, -1, -1, -1};
  // Which of those forms key scripts write by name ("Shift+F2", "Ctrl+Left").
  std::array<bool, 4> named = {true, false, false, false};

  constexpr bool isCharacter() const { return character >= 0; }
  constexpr int code(Modifier modifier) const { return codes[static_cast<int>(modifier)]; }
  constexpr bool namedWith(Modifier modifier) const { return named[static_cast<int>(modifier)]; }
};

namespace pc_keys_detail {

constexpr std::array<bool, 4> kAllForms = {true, true, true, true};
constexpr std::array<bool, 4> kCtrlForm = {true, false, true, false};
constexpr std::array<bool, 4> kPlainOnly = {true, false, false, false};
constexpr std::array<bool, 4> kNoName = {false, false, false, false};

constexpr PcKey character(std::string_view name, int c) {
  PcKey key;
  key.name = name;
  key.character = c;
  return key;
}

constexpr PcKey special(std::string_view name, SpecialKey which, std::array<int, 4> codes,
                        std::array<bool, 4> named, std::string_view alias = "") {
  PcKey key;
  key.name = name;
  key.alias = alias;
  key.special = which;
  key.codes = codes;
  key.named = named;
  return key;
}

}  // namespace pc_keys_detail

// Every named key, character keys first, then the special keys in the order
// of SpecialKey. Codes: none, Shift, Ctrl, Alt. The cursor keys send the same
// code with Shift as without it, so only their Ctrl forms have names of their
// own.
inline constexpr int kFirstSpecialKeyRow = 5;
inline constexpr std::array<PcKey, 28> kPcKeys = [] {
  using namespace pc_keys_detail;
  return std::array<PcKey, 28>{{
      character("Enter", '\r'),
      character("Backspace", '\b'),
      character("Tab", '\t'),
      character("Esc", '\x1b'),
      character("Space", ' '),
      special("F1", SpecialKey::kF1, {59, 84, 94, 104}, kAllForms),
      special("F2", SpecialKey::kF2, {60, 85, 95, 105}, kAllForms),
      special("F3", SpecialKey::kF3, {61, 86, 96, 106}, kAllForms),
      special("F4", SpecialKey::kF4, {62, 87, 97, 107}, kAllForms),
      special("F5", SpecialKey::kF5, {63, 88, 98, 108}, kAllForms),
      special("F6", SpecialKey::kF6, {64, 89, 99, 109}, kAllForms),
      special("F7", SpecialKey::kF7, {65, 90, 100, 110}, kAllForms),
      special("F8", SpecialKey::kF8, {66, 91, 101, 111}, kAllForms),
      special("F9", SpecialKey::kF9, {67, 92, 102, 112}, kAllForms),
      special("F10", SpecialKey::kF10, {68, 93, 103, 113}, kAllForms),
      special("F11", SpecialKey::kF11, {133, 135, 137, 139}, kAllForms),
      special("F12", SpecialKey::kF12, {134, 136, 138, 140}, kAllForms),
      special("Up", SpecialKey::kUp, {72, 72, 141, 152}, kCtrlForm),
      special("Down", SpecialKey::kDown, {80, 80, 145, 160}, kCtrlForm),
      special("Left", SpecialKey::kLeft, {75, 75, 115, 155}, kCtrlForm),
      special("Right", SpecialKey::kRight, {77, 77, 116, 157}, kCtrlForm),
      special("Home", SpecialKey::kHome, {71, 71, 119, 151}, kCtrlForm),
      special("End", SpecialKey::kEnd, {79, 79, 117, 159}, kCtrlForm),
      special("PgUp", SpecialKey::kPgUp, {73, 73, 132, 153}, kCtrlForm, "PageUp"),
      special("PgDn", SpecialKey::kPgDn, {81, 81, 118, 161}, kCtrlForm, "PageDown"),
      special("Ins", SpecialKey::kIns, {82, 82, 146, 162}, kPlainOnly, "Insert"),
      special("Del", SpecialKey::kDel, {83, 83, 147, 163}, kPlainOnly, "Delete"),
      special("PrtSc", SpecialKey::kPrtSc, {-1, -1, 114, -1}, kNoName),
  }};
}();

// Extended codes of Alt with the letter keys, in the order a..z.
inline constexpr std::array<uint8_t, 26> kAltLetterCodes = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

std::span<const PcKey> pcKeys();

// What one key sends: the character `code`, or character 0 followed by the
// extended code `code`.
struct PcKeyPress {
  bool extended = false;
  uint8_t code = 0;
  constexpr bool operator==(const PcKeyPress&) const = default;
};

namespace pc_keys_detail {

constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// `s` begins with `prefix` (ignoring case): what follows it.
constexpr std::optional<std::string_view> after(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size() || !equalsIgnoringCase(s.substr(0, prefix.size()), prefix)) {
    return std::nullopt;
  }
  return s.substr(prefix.size());
}

// A whole number 0..255 written in decimal digits only.
constexpr std::optional<uint8_t> byteOf(std::string_view text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > 255) return std::nullopt;
  return static_cast<uint8_t>(value);
}

}  // namespace pc_keys_detail

// The row of kPcKeys of the key named `name` (case-insensitive, name or
// alias), or -1. (An index, not a pointer: sanitizer builds cannot compare
// addresses while compiling.)
constexpr int pcKeyRowByName(std::string_view name) {
  for (int i = 0; i < static_cast<int>(kPcKeys.size()); ++i) {
    const PcKey& key = kPcKeys[static_cast<size_t>(i)];
    if (pc_keys_detail::equalsIgnoringCase(name, key.name) ||
        (!key.alias.empty() && pc_keys_detail::equalsIgnoringCase(name, key.alias)))
      return i;
  }
  return -1;
}

// The key named `name`, if any.
inline const PcKey* pcKeyByName(std::string_view name) {
  const int row = pcKeyRowByName(name);
  return row < 0 ? nullptr : &kPcKeys[static_cast<size_t>(row)];
}

// Extended code of Alt with a letter (either case), a digit, '-' or '='.
constexpr std::optional<uint8_t> altCharacterCode(char c) {
  const char l = pc_keys_detail::lower(c);
  if (l >= 'a' && l <= 'z') return kAltLetterCodes[static_cast<size_t>(l - 'a')];
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(120 + (c - '1'));
  if (c == '0') return 129;
  if (c == '-') return 130;
  if (c == '=') return 131;
  return std::nullopt;
}

// The key one key-script item names, other than a quoted string: a single
// printable character, a named key with its Shift+, Ctrl+ or Alt+ forms,
// Alt+ with a letter, digit, '-' or '=', Shift+ or Ctrl+ with a letter,
// "code:N" or "char:N". None when no keyboard sends such a key.
constexpr std::optional<PcKeyPress> pcKeyPressOf(std::string_view item) {
  using namespace pc_keys_detail;
  if (item.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(item[0]);
    if (c >= 33 && c <= 126) return PcKeyPress{false, c};
    return std::nullopt;
  }
  if (const auto rest = after(item, "code:")) {
    if (const auto code = byteOf(*rest)) return PcKeyPress{true, *code};
    return std::nullopt;
  }
  if (const auto rest = after(item, "char:")) {
    if (const auto code = byteOf(*rest)) return PcKeyPress{false, *code};
    return std::nullopt;
  }
  Modifier modifier = Modifier::kNone;
  std::string_view rest = item;
  for (const Modifier m : {Modifier::kShift, Modifier::kCtrl, Modifier::kAlt}) {
    if (const auto r = after(item, modifierPrefix(m))) {
      modifier = m;
      rest = *r;
    }
  }
  if (modifier != Modifier::kNone && rest.size() == 1) {
    const char c = rest[0];
    const char l = lower(c);
    const bool letter = l >= 'a' && l <= 'z';
    if (modifier == Modifier::kShift && letter) {
      return PcKeyPress{false, static_cast<uint8_t>(l - 'a' + 'A')};
    }
    if (modifier == Modifier::kCtrl && letter) return PcKeyPress{false, static_cast<uint8_t>(l - 'a' + 1)};
    if (modifier == Modifier::kAlt) {
      if (const auto code = altCharacterCode(c)) return PcKeyPress{true, *code};
    }
    return std::nullopt;
  }
  const int row = pcKeyRowByName(rest);
  if (row < 0) return std::nullopt;
  const PcKey& key = kPcKeys[static_cast<size_t>(row)];
  if (!key.namedWith(modifier)) return std::nullopt;
  if (key.isCharacter()) return PcKeyPress{false, static_cast<uint8_t>(key.character)};
  return PcKeyPress{true, static_cast<uint8_t>(key.code(modifier))};
}

// Character 0 followed by `code`.
inline std::string extendedKey(uint8_t code) { return std::string{'\0', static_cast<char>(code)}; }

// What a key sends, as the keyboard poll returns it.
inline std::string keyText(PcKeyPress key) {
  return key.extended ? extendedKey(key.code) : std::string(1, static_cast<char>(key.code));
}

// Extended code of a special key with a modifier, if the keyboard sends one.
std::optional<uint8_t> specialKeyCode(SpecialKey key, Modifier modifier);

// The capital letter, digit, '-' or '=' whose Alt form sends `code`, if any.
std::optional<char> altCharacterOf(uint8_t code);

// The special key named `name` (case-insensitive: "F1", "PgUp", "Del", ...).
std::optional<SpecialKey> specialKeyByName(std::string_view name);

}  // namespace bathysim
