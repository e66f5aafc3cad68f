// Key scripts: one "<step> <key>" event per line, '#' starts a comment,
// blank lines are ignored. The parser, the writer of key names (the inverse
// of the parser, for recordings) and the keys that answer a prompt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bathysim {

struct ScriptedKey {
  int64_t step = 0;  // completed steps before which the key is handled
  std::string key;   // as pollKey returns it
};

// Parses a whole script; throws RunFailure naming the line on bad input.
std::vector<ScriptedKey> parseKeyScript(const std::string& text, const std::string& file_name);

// The keys of one <key> item ("a", "\"mysave\"", "Enter", "Shift+F2",
// "code:59", "char:9", ...); empty when the item is not valid.
std::vector<std::string> parseKeyItem(const std::string& item);

// The <key> item of one key (one character, or character 0 and an extended
// code): its name where it has one ("Enter", "Shift+F2", "Ctrl+Left",
// "Alt+Z", "Ctrl+A"), a printable character as itself, else "char:N" or
// "code:N". parseKeyItem gives the key back. "" for anything else.
std::string keyScriptName(std::string_view key);

// The <key> items that type `text` character by character, as at a prompt:
// runs of printable characters as quoted strings ("\"mysave\""), any other
// character by its key name. Empty for an empty text.
std::vector<std::string> keyScriptItemsForText(std::string_view text);

// The keys that answer "input file:" with `scenario`: its characters, then Enter.
std::vector<std::string> promptAnswer(std::string_view scenario);


}  // namespace bathysim
