// Key scripts: the parser and the writer of key names, and the keys that
// answer the start-up prompt.
#include "platform/keys/key_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

#include "platform/device_failure.h"
#include "platform/keys/pc_keys.h"

namespace bathysim {

namespace {

// Translates between key-script text and the keys that pollKey returns, in both directions.
// parseKeyScript cuts the text into lines, checks each step and hands the item to parseKeyItem,
// which unpacks a quoted string or asks pcKeyPressOf. keyScriptName goes the other way through the
// same key table, and keyScriptItemsForText falls back on it for characters that a quoted string
// cannot hold. A bad line throws, so a caller gets the whole script or nothing.
std::string single(char c) { return std::string(1, c); }

}  // namespace

std::vector<std::string> parseKeyItem(const std::string& item) {
  // The size check keeps a lone '"' from serving as both its own opening and closing quote; it
  // falls through and is read as the character 34. The item "\"\"" gives an empty list, just as an
  // invalid item does.
  if (item.size() >= 2 && item.front() == '"' && item.back() == '"') {
    std::vector<std::string> keys;
    for (size_t i = 1; i + 1 < item.size(); ++i) keys.push_back(single(item[i]));
    return keys;
  }
  if (const std::optional<PcKeyPress> key = pcKeyPressOf(item)) return {keyText(*key)};
  return {};
}

std::string keyScriptName(std::string_view key) {
  if (key.size() == 1) {
    const int c = static_cast<unsigned char>(key[0]);
    // Named keys come before the Ctrl letters, since they share codes: 13 is written "Enter", not
    // "Ctrl+M", and 9 "Tab", not "Ctrl+I".
    for (const PcKey& named : pcKeys()) {
      if (named.isCharacter() && named.character == c) return std::string(named.name);
    }
    if (c >= 1 && c <= 26) return "Ctrl+" + single(static_cast<char>('A' + c - 1));
    // A double quote alone would open a string.
    if (c >= 33 && c <= 126 && c != '"') return std::string(key);
    return "char:" + std::to_string(c);
  }
  if (key.size() == 2 && key[0] == '\0') {
    const int code = static_cast<unsigned char>(key[1]);
    for (const Modifier modifier : kModifiers) {
      for (const PcKey& named : pcKeys()) {
        // Only forms that the parser accepts by name may be written. Code 114 belongs to
        // Ctrl+PrtSc, which has no such name, so it ends up as "code:114".
        if (named.namedWith(modifier) && !named.isCharacter() && named.code(modifier) == code) {
          return std::string(modifierPrefix(modifier)) + std::string(named.name);
        }
      }
    }
    if (const std::optional<char> c = altCharacterOf(static_cast<uint8_t>(code))) {
      return "Alt+" + single(*c);
    }
    return "code:" + std::to_string(code);
  }
  return "";
}

std::vector<std::string> keyScriptItemsForText(std::string_view text) {
  std::vector<std::string> items;
  std::string run;
  // Closes the current run so that the items keep the order of the text: a"b becomes "a", char:34,
  // "b".
  const auto endRun = [&] {
    if (!run.empty()) items.push_back('"' + run + '"');
    run.clear();
  };
  for (const char c : text) {
    const int code = static_cast<unsigned char>(c);
    if (code >= 32 && code <= 126 && c != '"') {
      run += c;
    } else {
      endRun();
      items.push_back(keyScriptName(single(c)));
    }
  }
  endRun();
  return items;
}

std::vector<ScriptedKey> parseKeyScript(const std::string& text, const std::string& file_name) {
  std::vector<ScriptedKey> keys;
  int64_t last_step = 0;
  size_t pos = 0;
  int line_number = 0;
  // A text ending in a newline gets one more turn with an empty line; the breaks at end ==
  // text.size() stop the loop.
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
    // Fifteen digits always fit an int64_t, so the conversion below cannot overflow and its result
    // needs no check.
    if (step_text.empty() || step_text.size() > 15) fail("expected a step number");
    if (i == line.size() || !std::isspace(static_cast<unsigned char>(line[i]))) {
      fail("expected a blank after the step number");
    }
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    std::string item;
    if (i < line.size() && line[i] == '"') {
      // There is no escape character: the string ends at the next quote.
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
    // Equal steps are allowed and keep their order in the file. KeySchedule::due looks only at the
    // front key, so a smaller step placed later would be held back.
    if (step < last_step) fail("step numbers must not decrease");
    last_step = step;
    const std::vector<std::string> parsed = parseKeyItem(item);
    if (parsed.empty() && item != "\"\"") fail("unknown key \"" + item + "\"");
    // Every character of a string shares the line's step: 10 "ab" gives a and b, both at step 10.
    for (const std::string& k : parsed) keys.push_back({step, k});
    if (end == text.size()) break;
  }
  return keys;
}

std::vector<std::string> promptAnswer(std::string_view scenario) {
  std::vector<std::string> answer;
  for (const char c : scenario) answer.emplace_back(1, c);
  // An empty scenario still sends Enter.
  answer.emplace_back("\r");
  return answer;
}

}  // namespace bathysim
