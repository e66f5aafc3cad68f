// Key script parsing for the headless runner.
#include "terminal/key_script.h"

#include <cctype>
#include <charconv>
#include <sstream>

#include "terminal/device_failure.h"
#include "terminal/pc_keys.h"

namespace bathysim {

namespace {

// Turns the text of a key script into a flat list of steps and key strings, and throws RunFailure
// at the first bad line. parseKeyScript cuts each line into a step number and one item, then hands
// the item to parseKeyItem, which rests on the small text helpers here. An item gives a list
// because a quoted string holds several keys. An empty list means the item was not understood,
// except for "", which the caller lets through.
bool startsWithIgnoringCase(const std::string& s, const char* prefix, std::string& rest) {
  size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i >= s.size()) return false;
    if (std::tolower(static_cast<unsigned char>(s[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  // Written only on a full match, so a failed try leaves `rest` as it was. "CODE:59" tried with
  // "code:" gives "59".
  rest = s.substr(i);
  return true;
}

bool equalsIgnoringCase(const std::string& a, const char* b) {
  std::string rest;
  return startsWithIgnoringCase(a, b, rest) && rest.empty();
}

// A whole number 0..255 written in decimal digits only.
bool parseByte(const std::string& text, int& value) {
  // At most three digits keeps std::stoi from throwing. Leading zeros pass ("007" is 7), while
  // "256" is stored in `value` but still returns false, so `value` counts only on true.
  if (text.empty() || text.size() > 3) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  value = std::stoi(text);
  return value <= 255;
}

std::string single(char c) { return std::string(1, c); }

}  // namespace

std::vector<std::string> parseKeyItem(const std::string& item) {
  if (item.empty()) return {};
  // The size test keeps a lone quote from serving as both its own opening and closing mark; it
  // falls through to the single characters below.
  if (item.size() >= 2 && item.front() == '"' && item.back() == '"') {
    std::vector<std::string> keys;
    for (size_t i = 1; i + 1 < item.size(); ++i) keys.push_back(single(item[i]));
    return keys;
  }
  if (item.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(item[0]);
    // Tested before the names, so "5" is the key 5. Blanks, control characters and bytes above 126
    // need a name, char: or a quoted string.
    if (c >= 33 && c <= 126) return {item};
    return {};
  }
  std::string rest;
  int value = 0;
  if (startsWithIgnoringCase(item, "code:", rest)) {
    if (!parseByte(rest, value)) return {};
    return {extendedKey(static_cast<uint8_t>(value))};
  }
  if (startsWithIgnoringCase(item, "char:", rest)) {
    if (!parseByte(rest, value)) return {};
    return {single(static_cast<char>(value))};
  }
  if (equalsIgnoringCase(item, "Enter")) return {single('\r')};
  if (equalsIgnoringCase(item, "Backspace")) return {single('\b')};
  if (equalsIgnoringCase(item, "Tab")) return {single('\t')};
  if (equalsIgnoringCase(item, "Esc")) return {single('\x1b')};
  if (equalsIgnoringCase(item, "Space")) return {single(' ')};
  if (auto key = specialKeyByName(item)) {
    // Dereferenced without a test: each named key must have a code when no modifier is held.
    return {extendedKey(*specialKeyCode(*key, Modifier::kNone))};
  }
  Modifier modifier = Modifier::kNone;
  if (startsWithIgnoringCase(item, "Shift+", rest)) modifier = Modifier::kShift;
  else if (startsWithIgnoringCase(item, "Ctrl+", rest)) modifier = Modifier::kCtrl;
  else if (startsWithIgnoringCase(item, "Alt+", rest)) modifier = Modifier::kAlt;
  else return {};
  if (rest.size() == 1) {
    const char c = rest[0];
    const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
    if (modifier == Modifier::kShift && letter) {
      return {single(static_cast<char>(std::toupper(static_cast<unsigned char>(c))))};
    }
    if (modifier == Modifier::kCtrl && letter) {
      // Letters map to control characters 1..26: Ctrl+C is 99 - 97 + 1 = 3.
      return {single(static_cast<char>(std::tolower(static_cast<unsigned char>(c)) - 'a' + 1))};
    }
    if (modifier == Modifier::kAlt) {
      if (auto code = altCharacterCode(c)) return {extendedKey(*code)};
    }
    // Shift or Ctrl with a digit or sign ends here; a shifted sign is written as itself, "!" for
    // instance.
    return {};
  }
  const std::optional<SpecialKey> key = specialKeyByName(rest);
  if (!key) return {};
  // These range tests depend on the order of SpecialKey: no other key may stand before kF12 or
  // between kUp and kPgDn.
  const bool function_key = *key <= SpecialKey::kF12;
  const bool ctrl_navigation = modifier == Modifier::kCtrl &&
                               *key >= SpecialKey::kUp && *key <= SpecialKey::kPgDn;
  if (!function_key && !ctrl_navigation) return {};
  const std::optional<uint8_t> code = specialKeyCode(*key, modifier);
  if (!code) return {};
  return {extendedKey(*code)};
}

std::vector<ScriptedKey> parseKeyScript(const std::string& text, const std::string& file_name) {
  std::vector<ScriptedKey> keys;
  int64_t last_step = 0;
  size_t pos = 0;
  int line_number = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A '#' starts a comment, except inside a quoted string or as the key itself.
    size_t i = 0;
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i == line.size() || line[i] == '#') {
      if (end == text.size()) break;
      continue;
    }
    const size_t step_begin = i;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    const std::string step_text = line.substr(step_begin, i - step_begin);
    const auto fail = [&](const std::string& what) {
      throw RunFailure(file_name + " line " + std::to_string(line_number) + ": " + what);
    };
    // Fifteen digits always fit an int64_t, so the conversion further down cannot overflow and its
    // result goes unchecked.
    if (step_text.empty() || step_text.size() > 15) fail("expected a step number");
    if (i == line.size() || !std::isspace(static_cast<unsigned char>(line[i]))) {
      fail("expected a blank after the step number");
    }
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    std::string item;
    if (i < line.size() && line[i] == '"') {
      // The next quote closes the string, with no escape for one inside; char:34 types a quote.
      const size_t close = line.find('"', i + 1);
      if (close == std::string::npos) fail("unterminated string");
      item = line.substr(i, close - i + 1);
      i = close + 1;
    } else {
      const size_t begin = i;
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
      item = line.substr(begin, i - begin);
    }
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i < line.size() && line[i] != '#') fail("unexpected text after the key");
    int64_t step = 0;
    std::from_chars(step_text.data(), step_text.data() + step_text.size(), step);
    // Equal steps are allowed, and their keys keep the order of the script.
    if (step < last_step) fail("step numbers must not decrease");
    last_step = step;
    const std::vector<std::string> parsed = parseKeyItem(item);
    if (parsed.empty() && item != "\"\"") fail("unknown key \"" + item + "\"");
    // A string's keys all share one step: 10 "abc" adds three entries at step 10.
    for (const std::string& k : parsed) keys.push_back({step, k});
    if (end == text.size()) break;
  }
  return keys;
}

}  // namespace bathysim
