// The PC keyboard's extended key codes.
#include "terminal/pc_keys.h"

#include <array>
#include <cctype>

namespace bathysim {

namespace {

struct SpecialKeyCodes {
  SpecialKey key;
  const char* name;
  int plain, shift, ctrl, alt;  // -1 where the keyboard sends no code
};

constexpr std::array<SpecialKeyCodes, 22> kSpecialKeys = {{
    {SpecialKey::kF1, "F1", 59, 84, 94, 104},
    {SpecialKey::kF2, "F2", 60, 85, 95, 105},
    {SpecialKey::kF3, "F3", 61, 86, 96, 106},
    {SpecialKey::kF4, "F4", 62, 87, 97, 107},
    {SpecialKey::kF5, "F5", 63, 88, 98, 108},
    {SpecialKey::kF6, "F6", 64, 89, 99, 109},
    {SpecialKey::kF7, "F7", 65, 90, 100, 110},
    {SpecialKey::kF8, "F8", 66, 91, 101, 111},
    {SpecialKey::kF9, "F9", 67, 92, 102, 112},
    {SpecialKey::kF10, "F10", 68, 93, 103, 113},
    {SpecialKey::kF11, "F11", 133, 135, 137, 139},
    {SpecialKey::kF12, "F12", 134, 136, 138, 140},
    {SpecialKey::kUp, "Up", 72, 72, 141, 152},
    {SpecialKey::kDown, "Down", 80, 80, 145, 160},
    {SpecialKey::kLeft, "Left", 75, 75, 115, 155},
    {SpecialKey::kRight, "Right", 77, 77, 116, 157},
    {SpecialKey::kHome, "Home", 71, 71, 119, 151},
    {SpecialKey::kEnd, "End", 79, 79, 117, 159},
    {SpecialKey::kPgUp, "PgUp", 73, 73, 132, 153},
    {SpecialKey::kPgDn, "PgDn", 81, 81, 118, 161},
    {SpecialKey::kIns, "Ins", 82, 82, 146, 162},
    {SpecialKey::kDel, "Del", 83, 83, 147, 163},
}};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

std::optional<uint8_t> specialKeyCode(SpecialKey key, Modifier modifier) {
  for (const SpecialKeyCodes& k : kSpecialKeys) {
    if (k.key != key) continue;
    int code = k.plain;
    if (modifier == Modifier::kShift) code = k.shift;
    if (modifier == Modifier::kCtrl) code = k.ctrl;
    if (modifier == Modifier::kAlt) code = k.alt;
    if (code < 0) return std::nullopt;
    return static_cast<uint8_t>(code);
  }
  return std::nullopt;
}

std::optional<uint8_t> altCharacterCode(char c) {
  // Scan codes of the letter keys, in the order a..z.
  static constexpr uint8_t kLetterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                   36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                   31, 20, 22, 47, 17, 45, 21, 44};
  const int lower = std::tolower(static_cast<unsigned char>(c));
  if (lower >= 'a' && lower <= 'z') return kLetterScanCodes[lower - 'a'];
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(120 + (c - '1'));
  if (c == '0') return 129;
  if (c == '-') return 130;
  if (c == '=') return 131;
  return std::nullopt;
}

std::optional<SpecialKey> specialKeyByName(std::string_view name) {
  for (const SpecialKeyCodes& k : kSpecialKeys) {
    if (equalsIgnoringCase(name, k.name)) return k.key;
  }
  if (equalsIgnoringCase(name, "PageUp")) return SpecialKey::kPgUp;
  if (equalsIgnoringCase(name, "PageDown")) return SpecialKey::kPgDn;
  if (equalsIgnoringCase(name, "Insert")) return SpecialKey::kIns;
  if (equalsIgnoringCase(name, "Delete")) return SpecialKey::kDel;
  return std::nullopt;
}

}  // namespace bathysim
