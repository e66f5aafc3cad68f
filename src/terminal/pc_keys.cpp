// The PC keyboard's named keys and extended key codes.
#include "terminal/pc_keys.h"

#include <cctype>

namespace bathysim {

namespace {

// Answers questions about named keys from one constant table, kPcKeys, in which five character
// keys come before the special ones. Look-up by name scans the rows and ignores case, while
// look-up by SpecialKey computes the row directly, so the order of the rows matters and is checked
// at compile time. Alt with letters, digits, '-' and '=' has no rows here: a small letter table
// and some arithmetic give those codes, and a search over both turns a code back into its
// character.
constexpr std::array<bool, 4> kAllForms = {true, true, true, true};
constexpr std::array<bool, 4> kCtrlForm = {true, false, true, false};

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

// Codes: none, Shift, Ctrl, Alt. The cursor keys send the same code with
// Shift as without it, so only their Ctrl forms have names of their own.
constexpr std::array<PcKey, 28> kPcKeys = {{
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
    special("Ins", SpecialKey::kIns, {82, 82, 146, 162}, {true, false, false, false}, "Insert"),
    special("Del", SpecialKey::kDel, {83, 83, 147, 163}, {true, false, false, false}, "Delete"),
    special("PrtSc", SpecialKey::kPrtSc, {-1, -1, 114, -1}, {false, false, false, false}),
}};

// Number of character rows ahead of F1. It must grow with each character key added, or the
// assertion below stops the build.
constexpr int kFirstSpecialRow = 5;

constexpr bool specialRowsFollowTheirOrder() {
  for (int i = kFirstSpecialRow; i < static_cast<int>(kPcKeys.size()); ++i) {
    // Up, for example, is enumerator 12 and so must be row 5 + 12 = 17. A dropped row is caught
    // too: the array keeps its 28 places, and the empty last one would hold kF1 instead of kPrtSc.
    // Only rows are checked, so a new enumerator needs its row added by hand.
    if (kPcKeys[i].isCharacter() || static_cast<int>(kPcKeys[i].special) != i - kFirstSpecialRow)
      return false;
  }
  return true;
}
static_assert(specialRowsFollowTheirOrder());

// Extended codes of Alt with the letter keys, in the order a..z.
constexpr uint8_t kAltLetterCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                         49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values other than EOF, hence the casts for characters
    // above 127.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

std::string_view modifierPrefix(Modifier modifier) {
  switch (modifier) {
    case Modifier::kShift: return "Shift+";
    case Modifier::kCtrl: return "Ctrl+";
    case Modifier::kAlt: return "Alt+";
    case Modifier::kNone: break;
  }
  return "";
}

std::span<const PcKey> pcKeys() { return kPcKeys; }

const PcKey* pcKeyByName(std::string_view name) {
  for (const PcKey& key : kPcKeys) {
    // Without the test for an empty alias, an empty name would equal the alias of the first row
    // and be taken for Enter.
    if (equalsIgnoringCase(name, key.name) || (!key.alias.empty() && equalsIgnoringCase(name, key.alias)))
      return &key;
  }
  return nullptr;
}

std::optional<uint8_t> specialKeyCode(SpecialKey key, Modifier modifier) {
  // Up with Ctrl reads row 17, third code: 141. PrtSc without Ctrl finds -1, which becomes nullopt
  // rather than being cast to 255.
  const int code = kPcKeys[kFirstSpecialRow + static_cast<int>(key)].code(modifier);
  if (code < 0) return std::nullopt;
  return static_cast<uint8_t>(code);
}

std::optional<uint8_t> altCharacterCode(char c) {
  const int lower = std::tolower(static_cast<unsigned char>(c));
  if (lower >= 'a' && lower <= 'z') return kAltLetterCodes[lower - 'a'];
  // '1' to '9' give 120 to 128. '0' follows '9' on the keyboard, so it needs its own line: the
  // formula would give 119, the code of Ctrl+Home.
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(120 + (c - '1'));
  if (c == '0') return 129;
  if (c == '-') return 130;
  if (c == '=') return 131;
  return std::nullopt;
}

std::optional<char> altCharacterOf(uint8_t code) {
  for (int i = 0; i < 26; ++i) {
    if (kAltLetterCodes[i] == code) return static_cast<char>('A' + i);
  }
  for (const char c : std::string_view("1234567890-=")) {
    // Asking altCharacterCode keeps both directions in step: 120 gives '1', while 59, the code of
    // F1, matches nothing.
    if (altCharacterCode(c) == code) return c;
  }
  return std::nullopt;
}

std::optional<SpecialKey> specialKeyByName(std::string_view name) {
  const PcKey* key = pcKeyByName(name);
  // A character row keeps the default kF1 in its special field, so without this test "Enter" would
  // be returned as F1.
  if (key == nullptr || key->isCharacter()) return std::nullopt;
  return key->special;
}

}  // namespace bathysim
