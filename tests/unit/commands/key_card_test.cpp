// The key card: every key it lists gives its command, --help prints all of
// it within 80 columns, and the README's key table is the card's.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "commands/key_card.h"
#include "commands/key_decoding.h"
#include "platform/keys/key_script.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

TEST(KeyCard, EveryKeyGivesTheCommandTheCardNames) {
  for (const KeyCardRow& row : kKeyCard) {
    for (const std::string_view name : row.keys) {
      if (name.empty()) break;
      const std::vector<std::string> keys = parseKeyItem(std::string(name));
      if (row.command == nullptr) {
        EXPECT_TRUE(keys.empty()) << name << " is the window's own, not a key of the program";
        continue;
      }
      ASSERT_EQ(keys.size(), 1u) << name;
      testing::Rig rig;
      rig.s().map_zoom = 6;  // zoomed in, so "j" zooms out
      rig.s().key = keys[0];
      EXPECT_EQ(decodeKey(rig.sim), row.command) << name << ": " << row.what;
    }
  }
}

// The page takes this key for itself: the simulator must never need it.
TEST(KeyCard, LeavePanelKeyIsNoKeyOfTheCard) {
  const std::vector<std::string> leave = parseKeyItem(std::string(kLeavePanelKey));
  ASSERT_EQ(leave.size(), 1u);
  testing::Rig rig;
  rig.s().key = leave[0];
  EXPECT_EQ(decodeKey(rig.sim), nullptr);
  for (const KeyCardRow& row : kKeyCard) {
    for (const std::string_view name : row.keys) {
      if (name.empty()) break;
      EXPECT_NE(parseKeyItem(std::string(name)), leave) << name << " is the page's key to leave the panel";
    }
  }
  EXPECT_NE(keyCardForPage().find("\t" + std::string(kLeavePanelKey) + "\tleave the panel"), std::string::npos);
}

TEST(KeyCard, HelpTextShowsEveryRowWithinEightyColumns) {
  const std::string text = keyCardText();
  for (const KeyCardRow& row : kKeyCard) {
    EXPECT_NE(text.find("\n  " + keyCardKeys(row)), std::string::npos) << keyCardKeys(row);
  }
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// The table under "## Keys" in the README, as it stands there.
std::string readmeKeyTable() {
  std::ifstream in(BATHYSIM_README);
  std::string table;
  bool in_keys = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) in_keys = line == "## Keys";
    if (in_keys && line.rfind("|", 0) == 0) table += line + "\n";
  }
  return table;
}

TEST(KeyCard, ReadmeTableIsTheCard) {
  EXPECT_EQ(readmeKeyTable(), keyCardMarkdown())
      << "the README's key table differs from the key card: paste the output of "
         "bathysim-keycard under \"## Keys\"";
}

}  // namespace
}  // namespace bathysim
