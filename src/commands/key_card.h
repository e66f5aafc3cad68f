// The key card: every key of the command set with the command it gives, in
// the operator's words, grouped as on the panel. It is the one source of
// the keys: the key decoding builds its tables from it, `bathysim --help`
// prints it, the README's key table is made from it, and the browser page
// shows it (in its own words where the page differs from the window).
// Keys are written as key scripts name them ("F1", "Shift+F9",
// "Alt+N", "code:42"); each is checked when the program is compiled.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "commands/commands.h"
#include "commands/key_decoding.h"

namespace bathysim {

enum class KeyGroup { kHelm, kTrim, kSensors, kMap, kDisplay, kProgram, kWindow };

// One command of the card with every key that gives it.
struct KeyCardRow {
  KeyGroup group;
  std::array<std::string_view, 4> keys;  // the first ones; "" where unused
  std::string_view what;
  // The command; nullptr in the group kWindow, the keys the window itself
  // takes (full screen, screenshot), which are no part of the command set.
  Command command;
  // The page's words for the command where they differ from `what` (the
  // page keeps its files in the browser and downloads screenshots).
  std::string_view on_page = {};
};

inline constexpr KeyCardRow kKeyCard[] = {
    {KeyGroup::kHelm, {"Enter"}, "both side pods full ahead", side_pods_full},
    {KeyGroup::kHelm, {"Backspace"}, "all stop: every pod power 0 and set ahead", all_stop},
    {KeyGroup::kHelm, {"+", "Alt+F6"}, "side pods one step (1 %) towards ahead; astern power falls first", side_pods_ahead},
    {KeyGroup::kHelm, {"-", "Alt+X", "Alt+F5"}, "side pods one step (1 %) towards astern; ahead power falls first", side_pods_astern},
    {KeyGroup::kHelm, {"F1"}, "left pod power +1 %", left_pod_up},
    {KeyGroup::kHelm, {"F2"}, "left pod stop (power 0)", left_pod_stop},
    {KeyGroup::kHelm, {"F3"}, "left pod power -1 %", left_pod_down},
    {KeyGroup::kHelm, {"F4"}, "left pod: reverse its direction", left_pod_reverse},
    {KeyGroup::kHelm, {"F5"}, "centre (vertical) pod power +1 %", centre_pod_up},
    {KeyGroup::kHelm, {"F6", "d"}, "centre pod stop (power 0)", centre_pod_stop},
    {KeyGroup::kHelm, {"F7", "u"}, "centre pod power -1 %", centre_pod_down},
    {KeyGroup::kHelm, {"F8"}, "centre pod: reverse its direction (up / down)", centre_pod_reverse},
    {KeyGroup::kHelm, {"F9"}, "right pod power +1 %", right_pod_up},
    {KeyGroup::kHelm, {"F10", "g"}, "right pod stop (power 0)", right_pod_stop},
    {KeyGroup::kHelm, {"F11", "l", "char:133"}, "right pod power -1 %", right_pod_down},
    {KeyGroup::kHelm, {"F12", "char:134"}, "right pod: reverse its direction", right_pod_reverse},
    {KeyGroup::kHelm, {"Home"}, "bow plane -1 degree (the bow goes down)", bow_plane_dec},
    {KeyGroup::kHelm, {"End"}, "bow plane +1 degree (the bow goes up)", bow_plane_inc},
    {KeyGroup::kHelm, {"PgUp", "code:74"}, "stern plane -1 degree (the bow goes up)", stern_plane_dec},
    {KeyGroup::kHelm, {"PgDn"}, "stern plane +1 degree (the bow goes down)", stern_plane_inc},
    {KeyGroup::kHelm, {"Up"}, "planes opposed: bow -1, stern +1 degree (the bow goes down)", planes_opposed_dec},
    {KeyGroup::kHelm, {"Down"}, "planes opposed: bow +1, stern -1 degree (the bow goes up)", planes_opposed_inc},
    {KeyGroup::kHelm, {"Del"}, "both planes to 0", planes_zero},
    {KeyGroup::kHelm, {"Left", "code:76"}, "rudder -1 degree (turn to port)", rudder_dec},
    {KeyGroup::kHelm, {"Right", "code:78"}, "rudder +1 degree (turn to starboard)", rudder_inc},
    {KeyGroup::kHelm, {"code:69", "code:70"}, "rudder +0.1 degree", rudder_fine_inc},
    {KeyGroup::kHelm, {"Ins", "Shift+F1"}, "rudder to 0", rudder_zero},

    {KeyGroup::kTrim, {"1", "Alt+N"}, "fore trim pump rate +1 (towards pumping out; rates -3 to 3)", fore_pump_up},
    {KeyGroup::kTrim, {"5"}, "fore trim pump rate -1 (towards flooding)", fore_pump_down},
    {KeyGroup::kTrim, {"3"}, "fore trim pump stop (rate 0)", fore_pump_stop},
    {KeyGroup::kTrim, {"2", "Alt+M"}, "aft trim pump rate +1 (towards pumping out)", aft_pump_up},
    {KeyGroup::kTrim, {"6"}, "aft trim pump rate -1 (towards flooding)", aft_pump_down},
    {KeyGroup::kTrim, {"4"}, "aft trim pump stop (rate 0)", aft_pump_stop},
    {KeyGroup::kTrim, {"Alt+V"}, "both trim pump rates +1", both_pumps_up},
    {KeyGroup::kTrim, {"code:42"}, "both trim pump rates -1", both_pumps_down},
    {KeyGroup::kTrim, {"e"}, "colour of a tank at exactly the neutral fill: green / white", auto_trim_toggle},

    {KeyGroup::kSensors, {"s"}, "passive sonar (the waterfall) on / off", passive_sonar_toggle},
    {KeyGroup::kSensors, {"a"}, "active sonar on / off", active_sonar_toggle},
    {KeyGroup::kSensors, {"f", "t"}, "fathometer on / off", fathometer_toggle},
    {KeyGroup::kSensors, {"]", "Shift+F10"}, "proximity sonar power +1 %", proximity_power_up},
    {KeyGroup::kSensors, {"[", "Shift+F8"}, "proximity sonar power -1 %", proximity_power_down},
    {KeyGroup::kSensors, {".", "Alt+C"}, "bearing cursor +1 degree", cursor_right},
    {KeyGroup::kSensors, {",", "r", "Alt+Z"}, "bearing cursor -1 degree", cursor_left},
    {KeyGroup::kSensors, {"Tab", "Alt+F9"}, "select the next detected contact", next_contact},
    {KeyGroup::kSensors, {"U", "Shift+F2", "Ctrl+F7", "Ctrl+F8"}, "take sample U (its letter turns grey)", take_sample_U},
    {KeyGroup::kSensors, {"V", "Shift+F3", "Ctrl+F6"}, "take sample V", take_sample_V},
    {KeyGroup::kSensors, {"W", "Shift+F4", "Ctrl+F5"}, "take sample W", take_sample_W},
    {KeyGroup::kSensors, {"X", "Shift+F5", "Ctrl+F1", "Ctrl+F2"}, "take sample X", take_sample_X},
    {KeyGroup::kSensors, {"Y", "Shift+F6", "Ctrl+F3", "Ctrl+F4"}, "take sample Y", take_sample_Y},
    {KeyGroup::kSensors, {"Z", "Shift+F7", "Ctrl+F9"}, "take sample Z", take_sample_Z},

    {KeyGroup::kMap, {"m"}, "show the map", show_map},
    {KeyGroup::kMap, {"o"}, "show the seafloor view (needs the fathometer and the proximity sonar)", show_seafloor_view},
    {KeyGroup::kMap, {"z"}, "map of the whole sea / centred on the vehicle", map_centre_toggle},
    {KeyGroup::kMap, {"i"}, "zoom the map in one step", map_zoom_in},
    {KeyGroup::kMap, {"j"}, "zoom the map out one step (while zoomed in)", map_zoom_out},
    {KeyGroup::kMap, {"k"}, "map zoom 50, or back to 6 from 50", map_zoom_switch},
    {KeyGroup::kMap, {"p", "\\", "/", "Shift+F9"}, "draw the bearing line along the cursor", bearing_line},

    {KeyGroup::kDisplay, {"w"}, "depth profile strip 300 m deeper", profile_scroll_down},
    {KeyGroup::kDisplay, {"q", "Alt+F10"}, "depth profile strip 300 m shallower", profile_scroll_up},
    {KeyGroup::kDisplay, {"v"}, "sonar ping every 1, 4 or 20 steps: next", plot_interval_next},
    {KeyGroup::kDisplay, {"c", "n"}, "sonar ping every 1, 4 or 20 steps: previous", plot_interval_previous},
    {KeyGroup::kDisplay, {"*"}, "SPEED readout along the path / horizontal (\"H\")", speed_display_toggle},

    {KeyGroup::kProgram, {"x"}, "pause until the next key (that key does nothing else)", pause},
    {KeyGroup::kProgram, {"Space"}, "fast run until the next key (that key does nothing else); in the window and the page 400 steps a second, 100 times real time", run_fast,
     "fast run until the next key (that key does nothing else): 400 steps a second, 100 times real time"},
    {KeyGroup::kProgram, {"="}, "save the situation as a scenario (asks \"output file:\"; Enter alone or Esc saves nothing)", save_scenario,
     "save the situation as a scenario among your files (asks \"output file:\"; Enter alone or Esc saves nothing)"},
    {KeyGroup::kProgram, {"Esc"}, "quit (nothing is saved); after a refused or failed save it clears that message first", quit,
     "end the dive (nothing is saved); after a refused or failed save it clears that message first"},

    {KeyGroup::kWindow, {"Alt+Enter"}, "full screen on / off", nullptr},
    {KeyGroup::kWindow, {"PrtSc"}, "screenshot bathysim-DATE-TIME.png in the current folder", nullptr,
     "screenshot: downloads bathysim-DATE-TIME.png (as the Screenshot button does)"},
};

// The page's key that moves the focus out of the panel to the page's own
// controls (the panel takes every other key, Tab included): a key that no
// row of the card lists and that gives no command.
inline constexpr std::string_view kLeavePanelKey = "Ctrl+F10";

// The group's name as the card writes it ("helm", "trim", ...).
std::string_view keyGroupName(KeyGroup group);

// The keys of a row, two blanks between them ("p  \  /  Shift+F9").
std::string keyCardKeys(const KeyCardRow& row);

// The card as `bathysim --help` prints it: a heading per group, one line a
// command, lines of at most 80 columns.
std::string keyCardText();

// The card as the README's Markdown table (header included).
std::string keyCardMarkdown();

// The card for the page to lay out: one line a row, "group<TAB>keys<TAB>
// what", the keys separated by blanks, the page's words where it has its own,
// and the page's own key that leaves the panel.
std::string keyCardForPage();

}  // namespace bathysim
