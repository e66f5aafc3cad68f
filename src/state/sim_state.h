// SimState: the one record that holds everything the simulator knows.
//
// Scalar fields are listed once in BATHYSIM_SCALAR_FIELDS, which both
// declares them here and lets the trace writer visit every field by name.
// Arrays are declared below the list, each with room for the index range the
// simulator uses (contacts 1..15 in arrays of 21, leaks 0..8, and so on);
// the index in the code is the index of the domain, entry 0 of a contact
// array is never used.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace bathysim {

constexpr int kContactSlots = 21;  // contacts 1..15 are used
constexpr int kFirstContact = 1;
constexpr int kLastContact = 15;
constexpr int kLeakSlots = 9;      // leaks 0..8, 1..8 shown
constexpr int kGridSize = 101;     // nodes 0..100 on each axis
constexpr int kGridNodes = kGridSize * kGridSize;

// F32, F64, I16 and STR declare a 32-bit float, the one 64-bit float, a
// 16-bit integer and a string.
#define BATHYSIM_SCALAR_FIELDS(F32, F64, I16, STR)                                  \
  /* run control and files */                                                       \
  F32(last_tick) I16(fast_run) STR(key) STR(scenario_name) STR(save_name)           \
  STR(seafloor_name) F32(random_seed) F32(spare_value) F32(pi)                      \
  /* vehicle position and motion */                                                 \
  F32(north) F32(east) F32(depth) F32(heading) F32(pitch) F32(speed)                \
  F32(horizontal_speed) F32(vertical_speed) F32(dive_rate) F32(acceleration)        \
  F32(vertical_acceleration) F32(path_angle) F32(pitch_rate) F32(turn_rate)         \
  F32(trim_angle) F32(previous_north) F32(previous_east) F32(previous_depth)        \
  F32(water_depth) F32(bottom_clearance) F32(on_bottom) F32(hull_top_depth)         \
  F32(heading_mark)                                                                 \
  /* controls */                                                                    \
  F32(left_pod_power) F32(right_pod_power) F32(centre_pod_power) F32(left_pod_dir)  \
  F32(centre_pod_dir) F32(right_pod_dir) F32(bow_plane_angle)                       \
  F32(stern_plane_angle) F32(rudder_angle) F32(fore_trim) F32(aft_trim)             \
  I16(fore_pump) I16(aft_pump) I16(auto_trim) F32(neutral_trim)                     \
  /* mass, buoyancy and leaks */                                                    \
  F32(hull_mass) F32(weight_count) F32(ballast_mass) F32(total_mass)                \
  F32(displacement) F64(centre_of_gravity) F32(leak_water_total) F32(leak_index)    \
  /* electrical */                                                                  \
  F32(battery_charge) F32(battery_voltage) F32(battery_current)                     \
  F32(battery_temperature) F32(power_draw)                                          \
  /* environment and seafloor */                                                    \
  F32(sea_state) F32(layer1_depth) F32(layer2_depth) F32(water_temperature)         \
  F32(temperature_anomaly) F32(environment_force) F32(wave_depth) F32(wave_force)   \
  F32(drag_factor) F32(grid_scale) F32(query_east) F32(query_north)                 \
  F32(query_depth) F32(query_frac_east) F32(query_frac_north)                       \
  /* the selected contact and its map ticks */                                      \
  F32(selected_contact) F32(selected_seen) F32(selected_map_x) F32(selected_map_y)  \
  F32(selected_range) F32(selected_depth) F32(tick_x_drawn) F32(tick_y_drawn)       \
  /* sensors, views and panel */                                                    \
  F32(passive_sonar_on) F32(active_sonar_on) F32(fathometer_on)                     \
  F32(proximity_power) F32(proximity_range) F32(profile_scroll)                     \
  F32(cursor_bearing) F32(plot_interval) F32(ping_counter) F32(ping_due)            \
  F32(show_horizontal_speed) F32(seafloor_view_on) F32(view_refresh_counter)        \
  F32(map_centred) F32(map_centre_north) F32(map_centre_east) F32(map_zoom)         \
  F32(track_x) F32(track_y) F32(glyph_x) F32(glyph_y) F32(glyph_index)              \
  F32(draw_colour)                                                                  \
  /* where the attitude dial's moving lines were last drawn */                      \
  F32(pitch_line_x1) F32(pitch_line_y1) F32(pitch_line_x2) F32(pitch_line_y2)       \
  F32(path_line_x1) F32(path_line_y1) F32(path_line_x2) F32(path_line_y2)           \
  F32(heading_line_x1) F32(heading_line_y1) F32(heading_line_x2)                    \
  F32(heading_line_y2) F32(bow_pivot_x) F32(bow_pivot_y) F32(stern_pivot_x)         \
  F32(stern_pivot_y) F32(bow_plane_x1) F32(bow_plane_y1) F32(bow_plane_x2)          \
  F32(bow_plane_y2) F32(stern_plane_x1) F32(stern_plane_y1) F32(stern_plane_x2)     \
  F32(stern_plane_y2)                                                               \
  /* mission clock */                                                               \
  F32(met_hours) F32(met_minutes) F32(met_seconds)                                  \
  /* inputs and results of shared subroutines */                                    \
  F32(bearing_x) F32(bearing_y) F32(bearing) F32(bearing_reference)                 \
  F32(relative_bearing) F32(path_contact_depth) F32(path_own_depth)                 \
  F32(elevation_angle) F32(path_transmission) F32(received_level)                   \
  F32(noise_level) F32(contact_water_depth) F32(depth_marker_y)                     \
  F32(floor_marker_y)                                                               \
  /* working values of the vehicle motion */                                        \
  F32(wave_drag) F32(bow_attack) F32(stern_attack) F32(hull_attack)                 \
  F32(bow_plane_slope) F32(stern_plane_slope) F32(bow_lift) F32(bow_lift_down)      \
  F32(bow_lift_ahead) F32(stern_lift) F32(stern_lift_down) F32(stern_lift_ahead)    \
  F32(hull_lift) F32(hull_lift_down) F32(hull_lift_ahead) F32(pitch_moment)         \
  F32(yaw_moment) F32(thrust_turn) F32(drag_force) F32(drag_down) F32(drag_ahead)   \
  F32(vertical_force) F32(horizontal_force)                                         \
  /* working values of the proximity sonar */                                       \
  F32(probe_offset) F32(probe_step) F32(obstacle_found)                             \
  /* working values of the seafloor view */                                         \
  F32(view_east) F32(view_north) F32(view_heading) F32(view_scale)                  \
  /* working values of the contact loop and the sound model */                      \
  F32(contact_bearing) F32(pursuit_turn) F32(zone_factor) F32(slant_range)          \
  F32(grazing_factor) F32(layer1_transmission) F32(layer2_transmission)             \
  F32(cavitation_power) F32(fast_power_bonus) F32(free_source_power)                \
  F32(received_intensity) F32(cz_enabled) F32(noise_speed)                          \
  /* working values of the passive and active sonar */                              \
  F32(plot_contact) F32(surface_noise) F32(speckle_count) F32(speckle_draw)         \
  F32(detection_range) F32(saved_relative_bearing) F32(aspect_factor)               \
  F32(class_colour)

// Per-contact float arrays (entries 1..15 used, traced as 15 values).
#define BATHYSIM_CONTACT_F32_ARRAYS(X)                                               \
  X(contact_signature) X(contact_north) X(contact_east) X(contact_speed)            \
  X(contact_depth) X(contact_heading) X(contact_base_speed)                         \
  X(contact_speed_factor) X(contact_relative_bearing)

// Per-contact 16-bit arrays.
#define BATHYSIM_CONTACT_I16_ARRAYS(X) X(contact_detected) X(contact_colour)

// Leak arrays, entries 0..8 (1..8 shown on the panel).
#define BATHYSIM_LEAK_F32_ARRAYS(X) X(leak_rate) X(leak_water) X(leak_capacity) X(leak_arm)

struct SimState {
#define BATHYSIM_DECLARE_F32(name) float name = 0.0f;
#define BATHYSIM_DECLARE_F64(name) double name = 0.0;
#define BATHYSIM_DECLARE_I16(name) int16_t name = 0;
#define BATHYSIM_DECLARE_STR(name) std::string name;
  BATHYSIM_SCALAR_FIELDS(BATHYSIM_DECLARE_F32, BATHYSIM_DECLARE_F64, BATHYSIM_DECLARE_I16,
                         BATHYSIM_DECLARE_STR)
#undef BATHYSIM_DECLARE_F32
#undef BATHYSIM_DECLARE_F64
#undef BATHYSIM_DECLARE_I16
#undef BATHYSIM_DECLARE_STR

#define BATHYSIM_DECLARE_CONTACT_F32(name) std::array<float, kContactSlots> name{};
#define BATHYSIM_DECLARE_CONTACT_I16(name) std::array<int16_t, kContactSlots> name{};
#define BATHYSIM_DECLARE_LEAK_F32(name) std::array<float, kLeakSlots> name{};
  BATHYSIM_CONTACT_F32_ARRAYS(BATHYSIM_DECLARE_CONTACT_F32)
  BATHYSIM_CONTACT_I16_ARRAYS(BATHYSIM_DECLARE_CONTACT_I16)
  BATHYSIM_LEAK_F32_ARRAYS(BATHYSIM_DECLARE_LEAK_F32)
#undef BATHYSIM_DECLARE_CONTACT_F32
#undef BATHYSIM_DECLARE_CONTACT_I16
#undef BATHYSIM_DECLARE_LEAK_F32

  // Range, relative bearing, then the seafloor view's marker row and centre
  // (fields 0..3) for each contact.
  std::array<std::array<float, 4>, kContactSlots> contact_view{};
  // Seafloor profile ahead, probe steps 1..10 (entry 0 unused).
  std::array<float, 11> profile_y{};
  // Drawing priority of each colour 0..15.
  std::array<int16_t, 16> colour_rank{};
  // Glyph font, indexed (glyph 1..4, dot 1..16); row and column 0 unused.
  std::array<std::array<int16_t, 17>, 5> glyph_dx_table{};
  std::array<std::array<int16_t, 17>, 5> glyph_dy_table{};
  // Seafloor grids, element (east e, north n) at n * 101 + e.
  std::array<int16_t, kGridNodes> depth_grid{};
  std::array<int16_t, kGridNodes> region_grid{};
};

inline int gridIndex(int east, int north) { return north * kGridSize + east; }

}  // namespace bathysim
