// Which command each key of the command set gives: the special cases, the
// table of lower-case letters, the guarded ranges and the code table shared
// by single characters and special keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/commands.h"
#include "commands/key_decoding.h"
#include "platform/keys/pc_keys.h"
#include "state/program_end.h"
#include "support/test_support.h"

namespace bathysim {
namespace {

// One key and the command it must give. The key is a string, not a character, because a special
// key takes two characters, 0 and then its code, while an ordinary key takes one.
struct KeyCase {
  std::string key;
  Command expected;  // nullptr: the key does nothing
};

// Bytes 33 to 126 are shown as themselves and the rest, the space included, as a number, so that
// failure messages stay readable: extendedKey(59) prints as "<0>;". The loop variable is unsigned
// so that a code such as 132 does not come out negative.
std::string printable(const std::string& key) {
  std::string out;
  for (unsigned char c : key) {
    if (c >= 33 && c < 127) {
      out += static_cast<char>(c);
    } else {
      out += "<" + std::to_string(c) + ">";
    }
  }
  return out;
}

// Decodes each key in a rig of its own, because decodeKey may change the state it reads. The
// commands are compared as function pointers and not run. The default zoom of 6 counts as zoomed
// in, which "j" needs to give a command.
void expectDecodes(const std::vector<KeyCase>& cases, float map_zoom = 6) {
  for (const KeyCase& c : cases) {
    testing::Rig rig;
    rig.s().map_zoom = map_zoom;
    rig.s().key = c.key;
    EXPECT_EQ(decodeKey(rig.sim), c.expected) << "key " << printable(c.key);
  }
}

// The length is given explicitly, so single(0) is a string of one zero character and not the empty
// key.
std::string single(int code) { return std::string(1, static_cast<char>(code)); }

// Some of these characters also have a code in the shared table, where the special key does
// something else: "*" is 42, which gives both_pumps_down as a special key, and "=" is 61, which
// gives left_pod_down. The special cases must therefore be tried before the table.
TEST(KeyDecoding, SpecialCasesComeFirst) {
  expectDecodes({
      {"m", show_map},
      {"\b", all_stop},
      {"\r", side_pods_full},
      {"", nullptr},
      {"x", pause},
      {" ", run_fast},
      {"z", map_centre_toggle},
      {"i", map_zoom_in},
      {"j", map_zoom_out},
      {"k", map_zoom_switch},
      {"b", nullptr},
      {"*", speed_display_toggle},
      {"\t", next_contact},
      {"o", show_seafloor_view},
      {"\x1b", quit},
      {extendedKey(83), planes_zero},  // Delete
      {"=", save_scenario},
  });
}

// The limit is 1 itself: at 1 or below the key gives no command at all.
TEST(KeyDecoding, ZoomOutOnlyWhileZoomedIn) {
  expectDecodes({{"j", nullptr}}, 1);
  expectDecodes({{"j", nullptr}}, 0.5f);
  expectDecodes({{"j", map_zoom_out}}, 2);
}

TEST(KeyDecoding, SlashActsAsBackslash) {
  for (const std::string& key : std::vector<std::string>{"/", "\\", "p", extendedKey(92)}) {
    testing::Rig rig;
    rig.s().key = key;
    EXPECT_EQ(decodeKey(rig.sim), bearing_line) << printable(key);
  }
  // decodeKey rewrites the key in the state, so code that reads the key after decoding finds a
  // backslash where "/" was pressed.
  testing::Rig rig;
  rig.s().key = "/";
  decodeKey(rig.sim);
  EXPECT_EQ(rig.s().key, "\\");
}

// The letters absent here, b, i, j, k, m, o, x and z, belong to the special cases. The last three
// characters have codes 94 to 96, just below "a"; as special keys those codes take samples, as
// characters they do nothing.
TEST(KeyDecoding, LowerCaseLetters) {
  expectDecodes({
      {"a", active_sonar_toggle},   {"c", plot_interval_previous},
      {"d", centre_pod_stop},       {"e", auto_trim_toggle},
      {"f", fathometer_toggle},     {"g", right_pod_stop},
      {"h", nullptr},               {"l", right_pod_down},
      {"n", plot_interval_previous}, {"p", bearing_line},
      {"q", profile_scroll_up},     {"r", cursor_left},
      {"s", passive_sonar_toggle},  {"t", fathometer_toggle},
      {"u", centre_pod_down},       {"v", plot_interval_next},
      {"w", profile_scroll_down},   {"y", nullptr},
      {"^", nullptr},               {"_", nullptr},
      {"`", nullptr},
  });
}

// Characters that share their codes with special keys (";" with F1, "H"
// with Up, "S" with Delete, ...) are not those keys; "=" is taken earlier.
TEST(KeyDecoding, CharactersNineToCapitalTDoNothing) {
  // Builds the range 57 to 84 by code, so that a character that starts to leak through to the
  // special keys' commands is caught.
  std::vector<KeyCase> cases;
  for (int code = '9'; code <= 'T'; ++code) {
    if (code != '=') cases.push_back({single(code), nullptr});  // "=" saves
  }
  expectDecodes(cases);
}

// Upper and lower case must not be folded together: "U" takes a sample while "u" lowers the centre
// pod, and "Y" takes one while "y" does nothing.
TEST(KeyDecoding, CapitalsTakeSamplesUnlikeLowerCase) {
  expectDecodes({
      {"U", take_sample_U}, {"V", take_sample_V}, {"W", take_sample_W},
      {"X", take_sample_X}, {"Y", take_sample_Y}, {"Z", take_sample_Z},
      {"u", centre_pod_down}, {"v", plot_interval_next}, {"w", profile_scroll_down},
      {"x", pause},           {"y", nullptr},            {"z", map_centre_toggle},
  });
}

// Here a character and the special key of the same code agree: "1" is 49 and gives fore_pump_up
// either way. "*" (42) and "/" (47) are left out because they are decoded before the table is
// reached.
TEST(KeyDecoding, SingleCharactersOfTheCodeTable) {
  expectDecodes({
      {"+", side_pods_ahead},  {",", cursor_left},       {"-", side_pods_astern},
      {".", cursor_right},     {"0", nullptr},           {"1", fore_pump_up},
      {"2", aft_pump_up},      {"3", fore_pump_stop},    {"4", aft_pump_stop},
      {"5", fore_pump_down},   {"6", aft_pump_down},     {"7", nullptr},
      {"8", nullptr},          {"[", proximity_power_down}, {"]", proximity_power_up},
      {"{", nullptr},          {"|", nullptr},           {"}", nullptr},
      {"~", nullptr},          {single(127), nullptr},   {single(132), nullptr},
      {single(133), right_pod_down}, {single(134), right_pod_reverse},
  });
}

// The table covers codes 42 to 134, so its neighbours 41, which is ")", and 135 are tried both as
// characters and as special keys. "\n" does nothing, unlike "\r".
TEST(KeyDecoding, CodesOutsideTheCodeTableDoNothing) {
  expectDecodes({
      {"!", nullptr},          {")", nullptr},           {"\n", nullptr},
      {single(0), nullptr},    {single(135), nullptr},   {single(255), nullptr},
      {extendedKey(15), nullptr},   // Shift+Tab
      {extendedKey(41), nullptr},
      {extendedKey(135), nullptr},  // Shift+F11
      {extendedKey(163), nullptr},  // Alt+Delete
  });
}

// Every code of the code table as a special key (character 0 and the code).
TEST(KeyDecoding, SpecialKeysOfTheCodeTable) {
  // Codes 57 to 84 give commands here although the plain characters with those codes do not.
  // Several codes may share one command, as 75 and 76 both give rudder_dec.
  const std::vector<std::pair<int, Command>> table = {
      {42, both_pumps_down},     {43, side_pods_ahead},     {44, cursor_left},
      {45, side_pods_astern},    {46, cursor_right},        {47, both_pumps_up},
      {48, nullptr},             {49, fore_pump_up},        {50, aft_pump_up},
      {51, fore_pump_stop},      {52, aft_pump_stop},       {53, fore_pump_down},
      {54, aft_pump_down},       {55, nullptr},             {56, nullptr},
      {57, nullptr},             {58, nullptr},             {59, left_pod_up},
      {60, left_pod_stop},       {61, left_pod_down},       {62, left_pod_reverse},
      {63, centre_pod_up},       {64, centre_pod_stop},     {65, centre_pod_down},
      {66, centre_pod_reverse},  {67, right_pod_up},        {68, right_pod_stop},
      {69, rudder_fine_inc},     {70, rudder_fine_inc},     {71, bow_plane_dec},
      {72, planes_opposed_dec},  {73, stern_plane_dec},     {74, stern_plane_dec},
      {75, rudder_dec},          {76, rudder_dec},          {77, rudder_inc},
      {78, rudder_inc},          {79, bow_plane_inc},       {80, planes_opposed_inc},
      {81, stern_plane_inc},     {82, rudder_zero},         {83, planes_zero},
      {84, rudder_zero},         {85, take_sample_U},       {86, take_sample_V},
      {87, take_sample_W},       {88, take_sample_X},       {89, take_sample_Y},
      {90, take_sample_Z},       {91, proximity_power_down}, {92, bearing_line},
      {93, proximity_power_up},  {94, take_sample_X},       {95, take_sample_X},
      {96, take_sample_Y},       {97, take_sample_Y},       {98, take_sample_W},
      {99, take_sample_V},       {100, take_sample_U},      {101, take_sample_U},
      {102, take_sample_Z},      {103, nullptr},            {104, nullptr},
      {105, nullptr},            {106, nullptr},            {107, nullptr},
      {108, side_pods_astern},   {109, side_pods_ahead},    {110, nullptr},
      {111, nullptr},            {112, next_contact},       {113, profile_scroll_up},
      {133, right_pod_down},     {134, right_pod_reverse},
  };
  std::vector<KeyCase> cases;
  for (const auto& [code, command] : table) cases.push_back({extendedKey(code), command});
  // Fills the gap between 113 and 133 in the list above, so that each code from 42 to 134 is
  // checked once.
  for (int code = 114; code <= 132; ++code) cases.push_back({extendedKey(code), nullptr});
  expectDecodes(cases);
}

TEST(KeyDecoding, NamedPcKeysReachTheirCommands) {
  // The code is dereferenced without a check, so use this only for a key and modifier that have
  // one.
  const auto key = [](SpecialKey k, Modifier m = Modifier::kNone) {
    return extendedKey(*specialKeyCode(k, m));
  };
  // Joins both steps, from key to code and from code to command, so a shift in either table shows
  // here. Alt+z, for example, must come out as code 44, the one entry of the table above that
  // gives cursor_left.
  expectDecodes({
      {key(SpecialKey::kF1), left_pod_up},
      {key(SpecialKey::kF11), right_pod_down},
      {key(SpecialKey::kF12), right_pod_reverse},
      {key(SpecialKey::kF2, Modifier::kShift), take_sample_U},
      {key(SpecialKey::kF6, Modifier::kAlt), side_pods_ahead},
      {key(SpecialKey::kIns), rudder_zero},
      {key(SpecialKey::kDel), planes_zero},
      {key(SpecialKey::kUp), planes_opposed_dec},
      {extendedKey(*altCharacterCode('z')), cursor_left},
      {extendedKey(*altCharacterCode('v')), both_pumps_up},
  });
}

// Unlike decodeKey, handleKeyboard also runs the command, so the checks look at what the command
// changed in the state.
TEST(HandleKeyboard, RunsTheDecodedCommand) {
  testing::Rig rig;
  rig.s().key = extendedKey(59);  // F1
  handleKeyboard(rig.sim);
  EXPECT_EQ(rig.s().left_pod_power, 5490);

  rig.s().key = " ";
  handleKeyboard(rig.sim);
  EXPECT_EQ(rig.s().fast_run, 1);
}

// The call returns at once instead of blocking; the pause exists only as the awaiting value that
// it leaves behind.
TEST(HandleKeyboard, PauseLeavesTheProgramWaitingForAKey) {
  testing::Rig rig;
  rig.s().key = "x";
  handleKeyboard(rig.sim);  // the session takes the next key, which does nothing else
  EXPECT_EQ(rig.sim.awaiting, Awaiting::kKey);
}

// The program ends by an exception that has to pass through handleKeyboard. The fresh rig shows no
// message of a refused save, which the first Esc would clear instead of quitting.
TEST(HandleKeyboard, EscEndsTheProgram) {
  testing::Rig rig;
  rig.s().key = "\x1b";
  EXPECT_THROW(handleKeyboard(rig.sim), ProgramEnd);
}

}  // namespace
}  // namespace bathysim
