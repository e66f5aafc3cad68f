// Key decoding: the special cases in their order, then the letter table of
// single characters "^" to "w", then the code table of codes 42..134 shared
// by single characters and special keys; and the program commands pause,
// fast run, quit and save.
#include <array>
#include <cstddef>
#include <string_view>

#include "commands/commands.h"
#include "commands/key_decoding.h"
#include "core/startup.h"
#include "scenario/scenario_files.h"

namespace bathysim {

void take_sample_U(Simulator& sim) { take_sample(sim, 'U'); }
void take_sample_V(Simulator& sim) { take_sample(sim, 'V'); }
void take_sample_W(Simulator& sim) { take_sample(sim, 'W'); }
void take_sample_X(Simulator& sim) { take_sample(sim, 'X'); }
void take_sample_Y(Simulator& sim) { take_sample(sim, 'Y'); }
void take_sample_Z(Simulator& sim) { take_sample(sim, 'Z'); }

namespace {

bool zoomedIn(const SimState& s) { return s.map_zoom > 1; }

// A key tested before the tables. The first case whose key matches (and
// whose condition holds) decides; a case with `becomes` set replaces the key
// and lets decoding go on with the next case.
struct SpecialCase {
  std::string_view key;
  Command command = nullptr;  // nullptr: the key does nothing
  bool (*applies)(const SimState&) = nullptr;  // nullptr: always
  std::string_view becomes = {};
};

constexpr std::string_view kDeleteKey{"\0\x53", 2};

constexpr SpecialCase kSpecialCases[] = {
    {.key = "m", .command = show_map},
    {.key = "\b", .command = all_stop},
    {.key = "\r", .command = side_pods_full},
    {.key = ""},  // no key waiting
    {.key = "x", .command = pause},
    {.key = " ", .command = run_fast},
    {.key = "z", .command = map_centre_toggle},
    {.key = "i", .command = map_zoom_in},
    {.key = "j", .command = map_zoom_out, .applies = zoomedIn},
    {.key = "k", .command = map_zoom_switch},
    {.key = "b"},
    {.key = "/", .becomes = "\\"},  // "/" acts exactly as "\"
    {.key = "*", .command = speed_display_toggle},
    {.key = "\t", .command = next_contact},
    {.key = "o", .command = show_seafloor_view},
    {.key = "\x1b", .command = quit},
    {.key = kDeleteKey, .command = planes_zero},
    {.key = "=", .command = save_scenario},
};

struct CodeCommand {
  int code;
  Command command;
};

// Single characters "^" (94) to "w" (119); those not listed do nothing.
constexpr int kLetterTableFirst = 94;
constexpr int kLetterTableLast = 119;
constexpr CodeCommand kLetterTable[] = {
    {'a', active_sonar_toggle},  {'c', plot_interval_previous}, {'d', centre_pod_stop},
    {'e', auto_trim_toggle},     {'f', fathometer_toggle},      {'g', right_pod_stop},
    {'l', right_pod_down},       {'n', plot_interval_previous}, {'p', bearing_line},
    {'q', profile_scroll_up},    {'r', cursor_left},            {'s', passive_sonar_toggle},
    {'t', fathometer_toggle},    {'u', centre_pod_down},        {'v', plot_interval_next},
    {'w', profile_scroll_down},
};

// Codes 42..134, from a single character or from a special key (character
// 0 and its PC extended code) alike; codes not listed do nothing.
constexpr int kCodeTableFirst = 42;
constexpr int kCodeTableLast = 134;
constexpr CodeCommand kCodeTable[] = {
    {42, both_pumps_down},     // code 42
    {43, side_pods_ahead},     // "+"
    {44, cursor_left},         // "," or Alt+Z
    {45, side_pods_astern},    // "-" or Alt+X
    {46, cursor_right},        // "." or Alt+C
    {47, both_pumps_up},       // Alt+V
    {49, fore_pump_up},        // "1" or Alt+N
    {50, aft_pump_up},         // "2" or Alt+M
    {51, fore_pump_stop},      // "3"
    {52, aft_pump_stop},       // "4"
    {53, fore_pump_down},      // "5"
    {54, aft_pump_down},       // "6"
    {59, left_pod_up},         // F1
    {60, left_pod_stop},       // F2
    {61, left_pod_down},       // F3
    {62, left_pod_reverse},    // F4
    {63, centre_pod_up},       // F5
    {64, centre_pod_stop},     // F6
    {65, centre_pod_down},     // F7
    {66, centre_pod_reverse},  // F8
    {67, right_pod_up},        // F9
    {68, right_pod_stop},      // F10
    {69, rudder_fine_inc},     // code 69
    {70, rudder_fine_inc},     // code 70
    {71, bow_plane_dec},       // Home
    {72, planes_opposed_dec},  // Up
    {73, stern_plane_dec},     // PgUp
    {74, stern_plane_dec},     // code 74
    {75, rudder_dec},          // Left
    {76, rudder_dec},          // code 76
    {77, rudder_inc},          // Right
    {78, rudder_inc},          // code 78
    {79, bow_plane_inc},       // End
    {80, planes_opposed_inc},  // Down
    {81, stern_plane_inc},     // PgDn
    {82, rudder_zero},         // Ins
    {84, rudder_zero},         // Shift+F1
    {85, take_sample_U},       // "U" or Shift+F2
    {86, take_sample_V},       // "V" or Shift+F3
    {87, take_sample_W},       // "W" or Shift+F4
    {88, take_sample_X},       // "X" or Shift+F5
    {89, take_sample_Y},       // "Y" or Shift+F6
    {90, take_sample_Z},       // "Z" or Shift+F7
    {91, proximity_power_down},  // "[" or Shift+F8
    {92, bearing_line},        // "\" (and "/") or Shift+F9
    {93, proximity_power_up},  // "]" or Shift+F10
    {94, take_sample_X},       // Ctrl+F1
    {95, take_sample_X},       // Ctrl+F2
    {96, take_sample_Y},       // Ctrl+F3
    {97, take_sample_Y},       // Ctrl+F4
    {98, take_sample_W},       // Ctrl+F5
    {99, take_sample_V},       // Ctrl+F6
    {100, take_sample_U},      // Ctrl+F7
    {101, take_sample_U},      // Ctrl+F8
    {102, take_sample_Z},      // Ctrl+F9
    {108, side_pods_astern},   // Alt+F5
    {109, side_pods_ahead},    // Alt+F6
    {112, next_contact},       // Alt+F9
    {113, profile_scroll_up},  // Alt+F10
    {133, right_pod_down},     // F11 or character 133
    {134, right_pod_reverse},  // F12 or character 134
};

// The rows of a table spread out by code, for a direct lookup.
template <std::size_t N>
constexpr std::array<Command, 256> byCode(const CodeCommand (&rows)[N]) {
  std::array<Command, 256> commands{};
  for (const CodeCommand& row : rows) commands[row.code] = row.command;
  return commands;
}

constexpr std::array<Command, 256> kLetterTableByCode = byCode(kLetterTable);
constexpr std::array<Command, 256> kCodeTableByCode = byCode(kCodeTable);

int codeOf(char c) { return static_cast<unsigned char>(c); }

}  // namespace

Command decodeKey(Simulator& sim) {
  SimState& s = sim.state;

  for (const SpecialCase& special : kSpecialCases) {
    if (s.key != special.key) continue;
    if (special.applies != nullptr && !special.applies(s)) continue;
    if (!special.becomes.empty()) {
      s.key = special.becomes;
      continue;
    }
    return special.command;
  }

  if (s.key.size() == 1) {
    const int code = codeOf(s.key[0]);
    if (code >= kLetterTableFirst && code <= kLetterTableLast) return kLetterTableByCode[code];
    // "9" to "T" send the same codes as special keys but are not those keys.
    if (code >= 57 && code <= 84) return nullptr;
  }

  if (s.key.empty()) return nullptr;
  const int key_code = codeOf(s.key.back());
  if (key_code < kCodeTableFirst || key_code > kCodeTableLast) return nullptr;
  return kCodeTableByCode[key_code];
}

void handleKeyboard(Simulator& sim) {
  const Command command = decodeKey(sim);
  if (command != nullptr) command(sim);
}

// Waits for one key; that key is kept in `key` but has no other effect.
void pause(Simulator& sim) { sim.state.key = sim.term.waitKey(); }

void run_fast(Simulator& sim) { sim.state.fast_run = 1; }

void quit(Simulator& sim) { endProgram(sim); }

void save_scenario(Simulator& sim) { saveScenario(sim); }

}  // namespace bathysim
