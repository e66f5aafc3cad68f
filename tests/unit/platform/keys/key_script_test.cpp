// Key scripts of the headless runner.
#include <gtest/gtest.h>

#include "platform/device_failure.h"
#include "platform/keys/key_script.h"
#include "platform/keys/pc_keys.h"

namespace bathysim {
namespace {

// An item gives a list because a quoted string types one key per character, while a named key
// gives a single entry. Control letters become their place in the alphabet, so Ctrl+a is 1 and
// Ctrl+Z is 26, and letter case makes no difference after Alt or Ctrl. F11 and F12 have codes 133
// and 134, which do not follow F10's 68.
TEST(KeyItem, GivesWhatTheKeyboardWouldSend) {
  const struct {
    const char* item;
    std::vector<std::string> keys;
  } cases[] = {
      {"a", {"a"}},
      {"=", {"="}},
      {"/", {"/"}},
      {"#", {"#"}},
      {"\"ab c\"", {"a", "b", " ", "c"}},
      {"Enter", {"\r"}},
      {"enter", {"\r"}},
      {"Backspace", {"\b"}},
      {"Tab", {"\t"}},
      {"ESC", {"\x1b"}},
      {"Space", {" "}},
      {"F1", {extendedKey(59)}},
      {"F10", {extendedKey(68)}},
      {"F11", {extendedKey(133)}},
      {"F12", {extendedKey(134)}},
      {"Up", {extendedKey(72)}},
      {"Down", {extendedKey(80)}},
      {"Left", {extendedKey(75)}},
      {"Right", {extendedKey(77)}},
      {"Home", {extendedKey(71)}},
      {"End", {extendedKey(79)}},
      {"PgUp", {extendedKey(73)}},
      {"PgDn", {extendedKey(81)}},
      {"Ins", {extendedKey(82)}},
      {"Del", {extendedKey(83)}},
      {"Shift+F1", {extendedKey(84)}},
      {"Shift+F2", {extendedKey(85)}},
      {"Ctrl+F1", {extendedKey(94)}},
      {"Ctrl+F10", {extendedKey(103)}},
      {"Alt+F1", {extendedKey(104)}},
      {"Alt+F9", {extendedKey(112)}},
      {"Ctrl+Left", {extendedKey(115)}},
      {"Ctrl+Right", {extendedKey(116)}},
      {"Ctrl+End", {extendedKey(117)}},
      {"Ctrl+PgDn", {extendedKey(118)}},
      {"Ctrl+Home", {extendedKey(119)}},
      {"Ctrl+PgUp", {extendedKey(132)}},
      {"Alt+Z", {extendedKey(44)}},
      {"Alt+x", {extendedKey(45)}},
      {"Alt+M", {extendedKey(50)}},
      {"Alt+1", {extendedKey(120)}},
      {"Alt+0", {extendedKey(129)}},
      {"Alt+-", {extendedKey(130)}},
      {"Alt+=", {extendedKey(131)}},
      {"Shift+u", {"U"}},
      {"Ctrl+a", {"\x01"}},
      {"Ctrl+Z", {"\x1a"}},
      {"code:42", {extendedKey(42)}},
      {"char:133", {std::string(1, static_cast<char>(133))}},
      {"char:0", {std::string(1, '\0')}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseKeyItem(c.item), c.keys) << c.item;
  }
}

// A refused item gives an empty list, not an exception; parseKeyScript is what turns an unknown
// key into a RunFailure. Bare text such as ab is refused because several characters need quotes.
TEST(KeyItem, RejectsWhatNoKeyboardSends) {
  for (const char* item : {"", "F13", "Shift+Up", "Alt+Left", "Ctrl+1", "code:256", "char:-1",
                           "code:", "Meta+F1", "ab"}) {
    EXPECT_TRUE(parseKeyItem(item).empty()) << item;
  }
}

TEST(KeyScript, ReadsStepsKeysCommentsAndBlankLines) {
  const auto keys = parseKeyScript(
      "# a dive\n\n0 Enter\n0 \"my # save\"  # typed at the prompt\n12 F1\r\n12 #\n", "dive.keys");
  // Enter, the nine characters of the quoted string, F1 and the final # make twelve keys. The
  // string takes indexes 1 to 9, so its blank is at 3 and its # at 4. A # inside quotes or in the
  // key's place is a key, while one after a key starts a comment. The carriage return after F1 is
  // not part of its name.
  ASSERT_EQ(keys.size(), 1u + 9u + 1u + 1u);
  EXPECT_EQ(keys[0].step, 0);
  EXPECT_EQ(keys[0].key, "\r");
  EXPECT_EQ(keys[3].key, " ");
  EXPECT_EQ(keys[4].key, "#");
  EXPECT_EQ(keys[10].step, 12);
  EXPECT_EQ(keys[10].key, extendedKey(59));
  EXPECT_EQ(keys[11].key, "#");
}

// Lines are counted from 1, and the whole message is compared. Equal steps are accepted, as the
// test above shows, but a step lower than the one before it is a fault.
TEST(KeyScript, NamesTheLineOfAFault) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"0 a\n5 b\n3 c\n", "k.keys line 3: step numbers must not decrease"},
      {"0 a\nx b\n", "k.keys line 2: expected a step number"},
      {"0 Flub\n", "k.keys line 1: unknown key \"Flub\""},
      {"0 a b\n", "k.keys line 1: unexpected text after the key"},
      {"0 \"open\n", "k.keys line 1: unterminated string"},
      {"7\n", "k.keys line 1: expected a blank after the step number"},
  };
  for (const auto& c : cases) {
    try {
      parseKeyScript(c.text, "k.keys");
      // Reached when the parser accepts the faulty text; without it such a case would pass
      // unnoticed.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const RunFailure& failure) {
      EXPECT_STREQ(failure.what(), c.message);
    }
  }
}

// Building from a count and a character keeps a zero byte as a one-character key, where a C string
// would end up empty.
std::string single(int c) { return std::string(1, static_cast<char>(c)); }

// The first loop goes from key to name and back, for all 256 plain characters and all 256 extended
// codes, so a key without a name must still get a char: or code: form that parses.
TEST(KeyName, WritesEveryKeySoThatTheParserGivesItBack) {
  for (int c = 0; c < 256; ++c) {
    const std::string name = keyScriptName(single(c));
    EXPECT_EQ(parseKeyItem(name), std::vector<std::string>{single(c)}) << "char " << c << ": " << name;
    const std::string extended = keyScriptName(extendedKey(static_cast<uint8_t>(c)));
    EXPECT_EQ(parseKeyItem(extended), std::vector<std::string>{extendedKey(static_cast<uint8_t>(c))})
        << "code " << c << ": " << extended;
  }
  // Every name of the table, in every form it is named with, is written back
  // under that very name.
  for (const PcKey& key : pcKeys()) {
    for (const Modifier m : kModifiers) {
      // Not every key has a name under every modifier: Shift+Up, for one, is refused by the
      // parser.
      if (!key.namedWith(m)) continue;
      const std::string name = std::string(modifierPrefix(m)) + std::string(key.name);
      const std::vector<std::string> parsed = parseKeyItem(name);
      ASSERT_EQ(parsed.size(), 1u) << name;
      // The opposite direction, and stricter: two table names that parsed to the same key would
      // fail here, since keyScriptName can give back just one of them.
      EXPECT_EQ(keyScriptName(parsed[0]), name);
    }
  }
}

// Where a key has several spellings the readable one wins: carriage return is Enter, not Ctrl+M.
// The double quote becomes char:34 because a bare one would open a string. Text that is not a
// single key, such as ab or nothing at all, gives an empty name.
TEST(KeyName, PrefersNamesAndKeepsTheScriptReadable) {
  const struct {
    std::string key;
    const char* name;
  } cases[] = {
      {"\r", "Enter"},       {"\t", "Tab"},          {" ", "Space"},
      {"\x1b", "Esc"},       {"a", "a"},             {"U", "U"},
      {"#", "#"},            {"\"", "char:34"},      {single(0), "char:0"},
      {single(127), "char:127"}, {single(200), "char:200"}, {"\x01", "Ctrl+A"},
      {extendedKey(59), "F1"}, {extendedKey(85), "Shift+F2"}, {extendedKey(98), "Ctrl+F5"},
      {extendedKey(112), "Alt+F9"}, {extendedKey(140), "Alt+F12"}, {extendedKey(72), "Up"},
      {extendedKey(115), "Ctrl+Left"}, {extendedKey(132), "Ctrl+PgUp"}, {extendedKey(83), "Del"},
      {extendedKey(44), "Alt+Z"}, {extendedKey(129), "Alt+0"}, {extendedKey(131), "Alt+="},
      {extendedKey(152), "code:152"},  // Alt+Up has a code but no name
      {extendedKey(114), "code:114"},  // Ctrl+PrtSc
      {extendedKey(0), "code:0"},     {"ab", ""},             {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(keyScriptName(c.key), c.name) << c.name;
}

// Printable runs become quoted strings, and a character that cannot stand inside one breaks the
// run. For a"b that gives "a", char:34 and "b". An empty answer gives no items.
TEST(KeyName, TypesAPromptAnswerAsStringsAndNames) {
  const struct {
    std::string text;
    std::vector<std::string> items;
  } cases[] = {
      {"", {}},
      {"mysave", {"\"mysave\""}},
      {"my save#1", {"\"my save#1\""}},
      {"a\"b", {"\"a\"", "char:34", "\"b\""}},
      {"x\ty" + single(200), {"\"x\"", "Tab", "\"y\"", "char:200"}},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> items = keyScriptItemsForText(c.text);
    EXPECT_EQ(items, c.items) << c.text;
    // Parsing the items and joining their keys must give the text again, so the expected items in
    // the table are themselves checked to type the right answer.
    std::string typed;
    for (const std::string& item : items) {
      for (const std::string& key : parseKeyItem(item)) typed += key;
    }
    EXPECT_EQ(typed, c.text);
  }
}

}  // namespace
}  // namespace bathysim
