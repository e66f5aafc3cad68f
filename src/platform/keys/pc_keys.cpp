// The PC keyboard's named keys and extended key codes.
#include "platform/keys/pc_keys.h"

namespace bathysim {

namespace {

// Looks up the key tables from key to code and from code to key. specialKeyCode indexes kPcKeys by
// the SpecialKey value, which holds only while the special rows keep the enum's order, so that
// order is checked at compile time.
constexpr bool specialRowsFollowTheirOrder() {
  for (int i = kFirstSpecialKeyRow; i < static_cast<int>(kPcKeys.size()); ++i) {
    if (kPcKeys[i].isCharacter() || static_cast<int>(kPcKeys[i].special) != i - kFirstSpecialKeyRow)
      return false;
  }
  return true;
}
static_assert(specialRowsFollowTheirOrder());

}  // namespace

std::span<const PcKey> pcKeys() { return kPcKeys; }

std::optional<uint8_t> specialKeyCode(SpecialKey key, Modifier modifier) {
  const int code = kPcKeys[kFirstSpecialKeyRow + static_cast<int>(key)].code(modifier);
  // A negative entry marks a form that sends nothing, such as PrtSc without Ctrl.
  if (code < 0) return std::nullopt;
  return static_cast<uint8_t>(code);
}

std::optional<char> altCharacterOf(uint8_t code) {
  for (int i = 0; i < 26; ++i) {
    if (kAltLetterCodes[i] == code) return static_cast<char>('A' + i);
  }
  for (const char c : std::string_view("1234567890-=")) {
    // Inverts altCharacterCode by trial: 120 gives '1', 129 gives '0'.
    if (altCharacterCode(c) == code) return c;
  }
  return std::nullopt;
}

std::optional<SpecialKey> specialKeyByName(std::string_view name) {
  const PcKey* key = pcKeyByName(name);
  if (key == nullptr || key->isCharacter()) return std::nullopt;
  return key->special;
}

}  // namespace bathysim
