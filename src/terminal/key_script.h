// Key scripts of the headless runner: one "<step> <key>" event per line,
// '#' starts a comment, blank lines are ignored.
#pragma once

#include <cstdint>
#include <string>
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

}  // namespace bathysim
