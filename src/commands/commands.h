// Operator commands: key decoding and every command of the command set.
//
// handleKeyboard decodes `key` through its special cases and the two code
// tables and runs at most one command. Command names are those of the
// command set (left_pod_up, map_zoom_in, ...). The commands layer uses every
// layer below the session: dynamics, environment, scenario, panel, state and
// platform.
#pragma once

#include "state/simulator.h"

namespace bathysim {

void handleKeyboard(Simulator& sim);

// --- program commands ---
void pause(Simulator& sim);
void run_fast(Simulator& sim);
void quit(Simulator& sim);
void save_scenario(Simulator& sim);

// --- helm (helm.cpp) ---
void all_stop(Simulator& sim);
void side_pods_full(Simulator& sim);
void left_pod_up(Simulator& sim);
void centre_pod_up(Simulator& sim);
void right_pod_up(Simulator& sim);
void left_pod_stop(Simulator& sim);
void centre_pod_stop(Simulator& sim);
void right_pod_stop(Simulator& sim);
void left_pod_down(Simulator& sim);
void centre_pod_down(Simulator& sim);
void right_pod_down(Simulator& sim);
void left_pod_reverse(Simulator& sim);
void centre_pod_reverse(Simulator& sim);
void right_pod_reverse(Simulator& sim);
void side_pods_ahead(Simulator& sim);
void side_pods_astern(Simulator& sim);
void bow_plane_inc(Simulator& sim);
void bow_plane_dec(Simulator& sim);
void stern_plane_inc(Simulator& sim);
void stern_plane_dec(Simulator& sim);
void planes_opposed_inc(Simulator& sim);
void planes_opposed_dec(Simulator& sim);
void planes_zero(Simulator& sim);
void rudder_inc(Simulator& sim);
void rudder_dec(Simulator& sim);
void rudder_fine_inc(Simulator& sim);
void rudder_zero(Simulator& sim);
void fore_pump_up(Simulator& sim);
void fore_pump_down(Simulator& sim);
void aft_pump_up(Simulator& sim);
void aft_pump_down(Simulator& sim);
void both_pumps_up(Simulator& sim);
void both_pumps_down(Simulator& sim);
void fore_pump_stop(Simulator& sim);
void aft_pump_stop(Simulator& sim);
void auto_trim_toggle(Simulator& sim);

// --- map (map_commands.cpp) ---
void show_map(Simulator& sim);
void map_centre_toggle(Simulator& sim);
void map_zoom_in(Simulator& sim);
void map_zoom_out(Simulator& sim);
void map_zoom_switch(Simulator& sim);
void bearing_line(Simulator& sim);
void show_seafloor_view(Simulator& sim);

// --- sensor and display switches (switches.cpp) ---
void active_sonar_toggle(Simulator& sim);
void passive_sonar_toggle(Simulator& sim);
void fathometer_toggle(Simulator& sim);
void proximity_power_down(Simulator& sim);
void proximity_power_up(Simulator& sim);
void cursor_left(Simulator& sim);
void cursor_right(Simulator& sim);
void moveCursorMark(Simulator& sim, int d);
void profile_scroll_up(Simulator& sim);
void profile_scroll_down(Simulator& sim);
void plot_interval_next(Simulator& sim);
void plot_interval_previous(Simulator& sim);
void speed_display_toggle(Simulator& sim);
void next_contact(Simulator& sim);
void take_sample(Simulator& sim, char letter);

}  // namespace bathysim
