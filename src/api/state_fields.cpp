// The field table, made once from the record's field lists. The arrays
// hold the entries the trace shows: contacts 1..15, leaks 0..8, the profile
// 1..10, the colour ranks 0..15.
#include "api/state_fields.h"

#include <unordered_map>

namespace bathysim {

namespace {

// One row of the text table. A row is tied to its field by name alone, so the spelling must be
// that of the SimState member, while the order of the rows plays no part. The pointers are to
// string literals, which live as long as the program.
struct FieldText {
  const char* name;
  const char* unit;
  const char* meaning;
};

// Every field's unit and meaning: the unit as the record holds the values
// ("" for a plain number, "text" for a string), and the panel's unit after
// it where the panel shows another.
constexpr FieldText kFieldTexts[] = {
    {"last_tick", "quarter seconds", "floor(clock x 4) when the quarter-second gate last let a step run"},
    {"fast_run", "0/1", "1 while steps run back to back without the gate (Space)"},
    {"key", "text", "the last result of the keyboard poll"},
    {"scenario_name", "text", "the answer to \"input file:\", at most 8 characters"},
    {"save_name", "text", "the answer to \"output file:\", cut to 8 characters"},
    {"seafloor_name", "text", "the seafloor file's name without \".sub\""},
    {"random_seed", "", "the seed of the random generator, from the scenario"},
    {"spare_value", "", "carried from the scenario file to a saved one; no other use"},
    {"pi", "", "the constant pi in single precision, as the step uses it"},
    {"north", "grid units (500 m on the default sea)", "the vehicle's north coordinate"},
    {"east", "grid units (500 m on the default sea)", "the vehicle's east coordinate"},
    {"depth", "m, positive down", "the vehicle's depth (negative above the surface)"},
    {"heading", "rad, 0 north, clockwise (panel: degrees, x 57.29578)", "the vehicle's heading, kept within 0..2 pi"},
    {"pitch", "rad, bow up positive (panel: degrees)", "the pitch angle"},
    {"speed", "m/s", "speed along the path, negative astern"},
    {"horizontal_speed", "m/s", "the speed's component along the heading"},
    {"vertical_speed", "m/s, positive down", "the vertical speed"},
    {"dive_rate", "m/s, positive down", "the vertical speed as applied to the depth (0 instead of downwards while on the bottom)"},
    {"acceleration", "m/s²", "horizontal acceleration of the last step"},
    {"vertical_acceleration", "m/s²", "vertical acceleration of the last step"},
    {"path_angle", "rad", "angle of the velocity above the horizontal"},
    {"pitch_rate", "rad/s", "rate of pitch"},
    {"turn_rate", "rad/s", "rate of turn (heading increasing: towards starboard)"},
    {"trim_angle", "rad", "the equilibrium pitch from the centre of gravity"},
    {"previous_north", "grid units", "north before this step's move (restored on a hard bottom contact)"},
    {"previous_east", "grid units", "east before this step's move (restored on a hard bottom contact)"},
    {"previous_depth", "m", "depth before this step's move (restored on a hard bottom contact)"},
    {"water_depth", "m", "the seafloor's depth under the vehicle"},
    {"bottom_clearance", "m", "water between the hull and the seabed"},
    {"on_bottom", "0/1", "1 while the hull touches the seafloor"},
    {"hull_top_depth", "m", "depth of the top of the hull"},
    {"heading_mark", "whole degrees", "the heading as drawn on the heading tape, 0..360"},
    {"left_pod_power", "drive level 0..549000 (panel: % = /5490)", "the left pod's drive level; 5490 a press"},
    {"right_pod_power", "drive level 0..549000 (panel: % = /5490)", "the right pod's drive level; 5490 a press"},
    {"centre_pod_power", "drive level 0..275000 (panel: % = /2750)", "the centre pod's drive level; 2750 a press"},
    {"left_pod_dir", "+1/-1", "the left pod's direction, 1 ahead, -1 astern"},
    {"centre_pod_dir", "+1/-1", "the centre pod's direction, 1 ahead, -1 astern"},
    {"right_pod_dir", "+1/-1", "the right pod's direction, 1 ahead, -1 astern"},
    {"bow_plane_angle", "rad (panel: degrees)", "the bow plane's angle; 1 degree (0.0174533) a press"},
    {"stern_plane_angle", "rad (panel: degrees)", "the stern plane's angle; 1 degree a press"},
    {"rudder_angle", "rad (panel: degrees)", "the rudder's angle; 1 degree a press (a tenth with the fine key)"},
    {"fore_trim", "g of water, 0..90000 (panel: /100 as mL, 260.0 for 26000)", "water in the fore trim tank"},
    {"aft_trim", "g of water, 0..90000 (panel: /100 as mL, 260.0 for 26000)", "water in the aft trim tank"},
    {"fore_pump", "rate -3..3", "the fore trim pump; positive pumps water out (10, 100, 1000 g a step)"},
    {"aft_pump", "rate -3..3", "the aft trim pump; positive pumps water out (10, 100, 1000 g a step)"},
    {"auto_trim", "0/1", "selects the colour of the neutral-trim readout"},
    {"neutral_trim", "g (panel: /100 as mL)", "per-tank fill for neutral buoyancy (far negative when the hull is out of the water)"},
    {"hull_mass", "g", "the vehicle's mass without water and weights"},
    {"weight_count", "", "weights carried, 2000 g each"},
    {"ballast_mass", "g", "extra mass; each step sets it to 815000 after using it"},
    {"total_mass", "g", "everything the vehicle weighs, this step"},
    {"displacement", "g", "mass of the water the hull displaces"},
    {"centre_of_gravity", "hull position", "mass-weighted position along the hull"},
    {"leak_water_total", "g", "water taken in through all leaks"},
    {"leak_index", "0..8", "the leak last chosen at random"},
    {"battery_charge", "C (panel: kC, /1000)", "charge left in the battery; 999000 at the start"},
    {"battery_voltage", "V", "the battery's terminal voltage"},
    {"battery_current", "A", "the load current"},
    {"battery_temperature", "degrees C", "the battery's temperature"},
    {"power_draw", "W", "the electrical load of the step"},
    {"sea_state", "0..12", "the surface condition"},
    {"layer1_depth", "m", "depth of the upper thermal layer"},
    {"layer2_depth", "m", "depth of the lower thermal layer"},
    {"water_temperature", "degrees C", "temperature at the vehicle's depth"},
    {"temperature_anomaly", "degrees C", "local warming near a vent"},
    {"environment_force", "mN", "vertical force from a nearby vent"},
    {"wave_depth", "m", "depth the waves reach, this step"},
    {"wave_force", "", "the waves' force on the hull, this step"},
    {"drag_factor", "", "the drag factor of the step"},
    {"grid_scale", "m per grid unit", "the size of one grid unit (from the seafloor file)"},
    {"query_east", "grid units", "input of the depth query: east"},
    {"query_north", "grid units", "input of the depth query: north"},
    {"query_depth", "m", "result of the depth query: the seafloor's depth there"},
    {"query_frac_east", "0..1", "the depth query's fraction between grid nodes, east"},
    {"query_frac_north", "0..1", "the depth query's fraction between grid nodes, north"},
    {"selected_contact", "0..15", "the contact shown in ACTIVE DISTANCE and DEPTH; 0 none"},
    {"selected_seen", "0/1", "the selected contact echoed in this step"},
    {"selected_map_x", "px", "the selected contact's echo on the map, x"},
    {"selected_map_y", "px", "the selected contact's echo on the map, y"},
    {"selected_range", "m (panel: km)", "the selected contact's range"},
    {"selected_depth", "m", "the selected contact's depth"},
    {"tick_x_drawn", "px", "where the previous step's map tick was drawn, x"},
    {"tick_y_drawn", "px", "where the previous step's map tick was drawn, y"},
    {"passive_sonar_on", "0/1", "the passive sonar's switch"},
    {"active_sonar_on", "0/1", "the active sonar's switch"},
    {"fathometer_on", "0/1", "the fathometer's switch"},
    {"proximity_power", "0..1 (panel: %)", "the proximity sonar's power"},
    {"proximity_range", "m", "the proximity sonar's range, 1000 x its power"},
    {"profile_scroll", "pages of 300 m", "the depth profile strip's page"},
    {"cursor_bearing", "whole degrees 0..359", "the bearing cursor"},
    {"plot_interval", "steps: 1, 4 or 20", "steps between two sonar pings"},
    {"ping_counter", "1..40", "the step count of the ping cycle"},
    {"ping_due", "0/1", "this step pings"},
    {"show_horizontal_speed", "0/1", "the SPEED readout shows the horizontal speed"},
    {"seafloor_view_on", "0/1", "the seafloor view owns the map window"},
    {"view_refresh_counter", "steps", "steps since the seafloor view was last redrawn"},
    {"map_centred", "0/1", "the map shows the whole area (0) or is centred and zoomed (1)"},
    {"map_centre_north", "grid units", "the centred map's centre, north"},
    {"map_centre_east", "grid units", "the centred map's centre, east"},
    {"map_zoom", "px per grid unit", "the centred map's scale"},
    {"track_x", "px", "the vehicle's point on the map, x"},
    {"track_y", "px", "the vehicle's point on the map, y"},
    {"glyph_x", "px", "argument of the glyph drawing: x"},
    {"glyph_y", "px", "argument of the glyph drawing: y"},
    {"glyph_index", "1..4", "argument of the glyph drawing: the glyph"},
    {"draw_colour", "palette index", "the colour being drawn"},
    {"pitch_line_x1", "px", "the attitude dial: where the pitch line was last drawn, x1"},
    {"pitch_line_y1", "px", "the attitude dial: where the pitch line was last drawn, y1"},
    {"pitch_line_x2", "px", "the attitude dial: where the pitch line was last drawn, x2"},
    {"pitch_line_y2", "px", "the attitude dial: where the pitch line was last drawn, y2"},
    {"path_line_x1", "px", "the attitude dial: where the path line was last drawn, x1"},
    {"path_line_y1", "px", "the attitude dial: where the path line was last drawn, y1"},
    {"path_line_x2", "px", "the attitude dial: where the path line was last drawn, x2"},
    {"path_line_y2", "px", "the attitude dial: where the path line was last drawn, y2"},
    {"heading_line_x1", "px", "the attitude dial: where the heading line was last drawn, x1"},
    {"heading_line_y1", "px", "the attitude dial: where the heading line was last drawn, y1"},
    {"heading_line_x2", "px", "the attitude dial: where the heading line was last drawn, x2"},
    {"heading_line_y2", "px", "the attitude dial: where the heading line was last drawn, y2"},
    {"bow_pivot_x", "px", "the attitude dial: where the bow plane's pivot was last drawn, x"},
    {"bow_pivot_y", "px", "the attitude dial: where the bow plane's pivot was last drawn, y"},
    {"stern_pivot_x", "px", "the attitude dial: where the stern plane's pivot was last drawn, x"},
    {"stern_pivot_y", "px", "the attitude dial: where the stern plane's pivot was last drawn, y"},
    {"bow_plane_x1", "px", "the attitude dial: where the bow plane's line was last drawn, x1"},
    {"bow_plane_y1", "px", "the attitude dial: where the bow plane's line was last drawn, y1"},
    {"bow_plane_x2", "px", "the attitude dial: where the bow plane's line was last drawn, x2"},
    {"bow_plane_y2", "px", "the attitude dial: where the bow plane's line was last drawn, y2"},
    {"stern_plane_x1", "px", "the attitude dial: where the stern plane's line was last drawn, x1"},
    {"stern_plane_y1", "px", "the attitude dial: where the stern plane's line was last drawn, y1"},
    {"stern_plane_x2", "px", "the attitude dial: where the stern plane's line was last drawn, x2"},
    {"stern_plane_y2", "px", "the attitude dial: where the stern plane's line was last drawn, y2"},
    {"met_hours", "h", "the mission clock's hours"},
    {"met_minutes", "min", "the mission clock's minutes"},
    {"met_seconds", "s", "the mission clock's seconds"},
    {"bearing_x", "", "input of the bearing: the vector's x (north offset)"},
    {"bearing_y", "", "input of the bearing: the vector's y (east offset)"},
    {"bearing", "degrees 0..360", "result of the bearing"},
    {"bearing_reference", "rad", "the reference direction of the relative bearing"},
    {"relative_bearing", "degrees -180..180", "the bearing relative to the reference"},
    {"path_contact_depth", "m", "the contact's end of a sound path"},
    {"path_own_depth", "m", "the vehicle's end of a sound path"},
    {"elevation_angle", "rad", "the sound path's angle above the horizontal"},
    {"path_transmission", "0..1", "the share of sound passing the thermal layers"},
    {"received_level", "dB", "a contact's level at the vehicle"},
    {"noise_level", "dB", "the vehicle's own noise"},
    {"contact_water_depth", "m", "the seafloor's depth under the contact being worked on"},
    {"depth_marker_y", "px", "where the depth profile strip last marked the vehicle"},
    {"floor_marker_y", "px", "where the depth profile strip last marked the seafloor"},
    {"wave_drag", "", "working value of the motion: the waves' drag"},
    {"bow_attack", "rad", "working value of the motion: the bow plane's angle of attack"},
    {"stern_attack", "rad", "working value of the motion: the stern plane's angle of attack"},
    {"hull_attack", "rad", "working value of the motion: the hull's angle of attack"},
    {"bow_plane_slope", "", "working value of the motion: the bow plane's slope"},
    {"stern_plane_slope", "", "working value of the motion: the stern plane's slope"},
    {"bow_lift", "", "working value of the motion: the bow plane's lift"},
    {"bow_lift_down", "", "working value of the motion: the bow plane's lift, downwards"},
    {"bow_lift_ahead", "", "working value of the motion: the bow plane's lift, ahead"},
    {"stern_lift", "", "working value of the motion: the stern plane's lift"},
    {"stern_lift_down", "", "working value of the motion: the stern plane's lift, downwards"},
    {"stern_lift_ahead", "", "working value of the motion: the stern plane's lift, ahead"},
    {"hull_lift", "", "working value of the motion: the hull's lift"},
    {"hull_lift_down", "", "working value of the motion: the hull's lift, downwards"},
    {"hull_lift_ahead", "", "working value of the motion: the hull's lift, ahead"},
    {"pitch_moment", "", "working value of the motion: the pitching moment"},
    {"yaw_moment", "", "working value of the motion: the turning moment"},
    {"thrust_turn", "rad/s²", "working value of the motion: the turn from unequal side-pod thrust"},
    {"drag_force", "", "working value of the motion: the drag"},
    {"drag_down", "", "working value of the motion: the drag, downwards"},
    {"drag_ahead", "", "working value of the motion: the drag, ahead"},
    {"vertical_force", "", "working value of the motion: the vertical force"},
    {"horizontal_force", "", "working value of the motion: the horizontal force"},
    {"probe_offset", "rad", "working value of the proximity sonar: the probe's direction off the heading"},
    {"probe_step", "1..10", "working value of the proximity sonar: the probe's step"},
    {"obstacle_found", "0/1", "working value of the proximity sonar: an obstacle in this direction"},
    {"view_east", "grid units", "working value of the seafloor view: its east"},
    {"view_north", "grid units", "working value of the seafloor view: its north"},
    {"view_heading", "rad", "working value of the seafloor view: its heading"},
    {"view_scale", "", "working value of the seafloor view: its scale"},
    {"contact_bearing", "rad", "working value of the contacts: true bearing from the vehicle to the contact"},
    {"pursuit_turn", "rad", "working value of the contacts: the turn of a fast contact that heard the vehicle"},
    {"zone_factor", "-1, 0 or 1", "working value of the sound model: the acoustic regions' connection between contact and vehicle"},
    {"slant_range", "m", "working value of the sound model: the straight distance to the contact"},
    {"grazing_factor", "", "working value of the sound model: extra loss at shallow path angles"},
    {"layer1_transmission", "0..1", "working value of the sound model: the share passing the upper layer"},
    {"layer2_transmission", "0..1", "working value of the sound model: the share passing the lower layer"},
    {"cavitation_power", "W", "working value of the sound model: extra radiated power of a fast contact"},
    {"fast_power_bonus", "W", "working value of the sound model: extra radiated power of a fast contact"},
    {"free_source_power", "W", "working value of the sound model: radiated power before the layers"},
    {"received_intensity", "", "working value of the sound model: intensity at the vehicle, referred to 1e-12 W/m²"},
    {"cz_enabled", "0/1", "working value of the sound model: water deep enough for convergence zones"},
    {"noise_speed", "m/s", "working value of the sound model: the speed the noise comes from"},
    {"plot_contact", "0/1", "working value of the waterfall: the contact is drawn"},
    {"surface_noise", "", "working value of the waterfall: the surface's noise"},
    {"speckle_count", "", "working value of the waterfall: noise dots of the line"},
    {"speckle_draw", "0..1", "working value of the waterfall: the draw of a noise dot"},
    {"detection_range", "m", "working value of the active sonar: its range"},
    {"saved_relative_bearing", "degrees", "working value of the active sonar: the relative bearing kept"},
    {"aspect_factor", "", "working value of the active sonar: the contact's aspect"},
    {"class_colour", "palette index", "working value of the active sonar: the colour of the contact's class"},
    {"contact_signature", "W", "each contact's radiated acoustic power; particular values select the kind (contacts 1..15)"},
    {"contact_north", "grid units", "each contact's north coordinate"},
    {"contact_east", "grid units", "each contact's east coordinate"},
    {"contact_speed", "m/s", "each contact's speed"},
    {"contact_depth", "m", "each contact's depth"},
    {"contact_heading", "rad, 0 north, clockwise", "each contact's heading"},
    {"contact_base_speed", "m/s", "each contact's speed as read from the scenario"},
    {"contact_speed_factor", "", "1, or 2 in a step in which the contact reacts"},
    {"contact_relative_bearing", "degrees -180..180", "each contact's bearing relative to the heading"},
    {"contact_detected", "0/1", "each contact detected by the active sonar in the last step"},
    {"contact_colour", "palette index", "each contact's colour class of the last detection"},
    {"leak_rate", "", "each leak's damage (leaks 0..8, 1..8 shown)"},
    {"leak_water", "g", "water taken in through each leak (the LEAKS readouts)"},
    {"leak_capacity", "g", "each leak's limit of water"},
    {"leak_arm", "hull position", "each leak's moment arm"},
    {"contact_view", "", "per contact: range and bearing for the seafloor view, then its marker row and position"},
    {"profile_y", "px", "the seafloor profile ahead, probe steps 1..10, drawn by the proximity sonar"},
    {"colour_rank", "", "each colour's drawing priority on the waterfall (colours 0..15)"},
};

// Joins the texts to the finished field list by name, in place. Only unit and meaning change, not
// the order, so the indices from stateFieldIndex() do not depend on kFieldTexts. The entry "depth"
// gets the unit "m, positive down"; the array entry "contact_depth" gets a single text, "m", that
// serves all its values.
void describe(std::vector<StateField>& fields) {
  std::unordered_map<std::string_view, const FieldText*> texts;
  // Going through a map costs one pass over the texts and then one look-up a field, instead of a
  // search through the table for each. It stores pointers into kFieldTexts, which has static
  // storage, so they need no owner. If a name occurred twice, emplace would keep the first row.
  for (const FieldText& text : kFieldTexts) texts.emplace(text.name, &text);
  for (StateField& field : fields) {
    const auto found = texts.find(field.name);
    // A field without a row is no error: it stays in the table with the unit and meaning it was
    // pushed with. In the other direction, a row whose name matches no field is never looked up
    // and has no effect.
    if (found == texts.end()) continue;
    field.unit = found->second->unit;
    field.meaning = found->second->meaning;
  }
}

// Gives the member's distance in bytes from the start of the record. The member has to be part of
// the very object passed as s, or the difference means nothing. As T is deduced, the same function
// takes numbers, strings and single array elements.
template <typename T>
size_t offsetIn(const SimState& s, const T& member) {
  // Both addresses become const char* so that the subtraction counts bytes, whatever the member's
  // type. For a float array starting at byte 400, element 1 gives 404.
  return static_cast<size_t>(reinterpret_cast<const char*>(&member) -
                             reinterpret_cast<const char*>(&s));
}

// Builds the table in a fixed order: the scalars as their list has them, the contacts' floats, the
// contacts' 16-bit integers, the leaks, and last contact_view, profile_y and colour_rank. A
// field's index is its position here, so a scalar added to the list shifts the index of all fields
// after it. Indices are therefore better looked up by name than written down as constants.
std::vector<StateField> makeFields() {
  // Serves only to measure offsets on; its values are not read. Being static, it keeps a whole
  // record off the stack. The offsets apply to every other SimState, because they depend on the
  // type's layout and not on this object.
  static const SimState s{};
  std::vector<StateField> fields;
// Each of these macros turns one name from the field list into one entry: #name gives the text and
// s.name the member, so name and offset cannot drift apart. The semicolon is inside the macro
// because the list is expanded below without one.
#define BATHYSIM_FIELD_F32(name) fields.push_back({#name, FieldType::kFloat32, offsetIn(s, s.name)});
// The type tag follows from the group in which the list places the name, so a member changed from
// float to double has to stand in the other group as well; readers interpret the bytes by this
// tag.
#define BATHYSIM_FIELD_F64(name) fields.push_back({#name, FieldType::kFloat64, offsetIn(s, s.name)});
#define BATHYSIM_FIELD_I16(name) fields.push_back({#name, FieldType::kInt16, offsetIn(s, s.name)});
// The offset leads to the std::string object, not to its characters, which may lie elsewhere in
// memory. A reader has to go through the object.
#define BATHYSIM_FIELD_STR(name) fields.push_back({#name, FieldType::kString, offsetIn(s, s.name)});
  // The four macros must stand in the order in which the list takes its parameters: float, double,
  // 16-bit integer, string. Two of them swapped would still compile, but would give the fields of
  // both groups the wrong type.
  BATHYSIM_SCALAR_FIELDS(BATHYSIM_FIELD_F32, BATHYSIM_FIELD_F64, BATHYSIM_FIELD_I16,
                         BATHYSIM_FIELD_STR)
#undef BATHYSIM_FIELD_F32
#undef BATHYSIM_FIELD_F64
#undef BATHYSIM_FIELD_I16
#undef BATHYSIM_FIELD_STR
  constexpr int kContacts = kLastContact - kFirstContact + 1;
// An array gets one entry, not one for each element. The offset is that of element kFirstContact,
// so value i of the entry is contact kFirstContact + i. With contacts 1..15 the count is 15 - 1 +
// 1 = 15: value 0 is contact 1, value 14 is contact 15, and element 0 of the array is left out.
#define BATHYSIM_FIELD_CONTACT_F32(name) \
  fields.push_back({#name, FieldType::kFloat32, offsetIn(s, s.name[kFirstContact]), kContacts});
// The same contacts as in the float arrays, but the values lie two bytes apart, so a reader has to
// step by fieldValueSize() and not by a fixed width. Contact 4 is value 3: 3 x 2 = 6 bytes past
// the offset here, 3 x 4 = 12 bytes in a float array.
#define BATHYSIM_FIELD_CONTACT_I16(name) \
  fields.push_back({#name, FieldType::kInt16, offsetIn(s, s.name[kFirstContact]), kContacts});
// Leaks count from element 0, so value i is leak i. This differs by one from the contacts: value 3
// is leak 3, but contact 4.
#define BATHYSIM_FIELD_LEAK_F32(name) \
  fields.push_back({#name, FieldType::kFloat32, offsetIn(s, s.name[0]), kLeakSlots});
  BATHYSIM_CONTACT_F32_ARRAYS(BATHYSIM_FIELD_CONTACT_F32)
  BATHYSIM_CONTACT_I16_ARRAYS(BATHYSIM_FIELD_CONTACT_I16)
  BATHYSIM_LEAK_F32_ARRAYS(BATHYSIM_FIELD_LEAK_F32)
#undef BATHYSIM_FIELD_CONTACT_F32
#undef BATHYSIM_FIELD_CONTACT_I16
#undef BATHYSIM_FIELD_LEAK_F32
  fields.push_back({"contact_view", FieldType::kFloat32, offsetIn(s, s.contact_view[kFirstContact][0]),
                    kContacts * 4, 4});
  // Starts at element 1, because the probe steps count from 1: value 0 is step 1 and value 9 is
  // step 10. The 10 is a count and not a last index.
  fields.push_back({"profile_y", FieldType::kFloat32, offsetIn(s, s.profile_y[1]), 10});
  // Colour 0 has a rank too, so this entry starts at element 0 and value i belongs to colour i.
  // Its 16 values of two bytes span 32 bytes.
  fields.push_back({"colour_rank", FieldType::kInt16, offsetIn(s, s.colour_rank[0]), 16});
  // Has to follow the last push_back: describe() fills in only the entries already in the vector,
  // so a field pushed after it would get no text.
  describe(fields);
  return fields;
}

}  // namespace

// All callers share one table, handed out as a const reference. Nothing adds to it or reorders it
// after the first call, so indices and pointers into it stay valid until the program ends.
const std::vector<StateField>& stateFields() {
  // Made at the first call and not at program start, so the initialisers of other static objects
  // can use it too. The language makes concurrent first calls wait until the one makeFields() run
  // has finished.
  static const std::vector<StateField> fields = makeFields();
  return fields;
}

// Gives a position in stateFields(), or -1 when no field has the name. The match is exact, case
// included, and an array goes by its plain name: "contact_depth" is found, "contact_depth[3]" is
// not. Index 0 is a valid answer, so test the result for being negative, not for being true.
int stateFieldIndex(std::string_view name) {
  // Built once, at the first look-up, so that later ones cost a hash instead of a scan over all
  // names. The keys are views and not copies; they hold because the names last as long as the
  // static table.
  static const std::unordered_map<std::string_view, int> index = [] {
    std::unordered_map<std::string_view, int> made;
    // Asking for the table here forces it to be complete before the index is made from it,
    // whichever of the two functions is called first.
    const auto& fields = stateFields();
    // emplace leaves an existing key alone, so if two fields shared a name the lower index would
    // win. The cast brings the position to int, the signed type that leaves room for -1.
    for (size_t i = 0; i < fields.size(); ++i) made.emplace(fields[i].name, static_cast<int>(i));
    return made;
  }();
  const auto found = index.find(name);
  return found == index.end() ? -1 : found->second;
}

// The size of one value, not of the whole entry: a reader multiplies it by the entry's count and
// steps by it from the offset. contact_view, with 15 contacts of 4 values, holds 60 floats and so
// covers 60 x 4 = 240 bytes.
size_t fieldValueSize(FieldType type) {
  switch (type) {
    case FieldType::kFloat32: return sizeof(float);
    case FieldType::kFloat64: return sizeof(double);
    case FieldType::kInt16: return sizeof(int16_t);
    // A string's length varies, so 0 marks a type that cannot be copied as raw bytes. A caller has
    // to handle it separately before using the size to copy or to divide.
    case FieldType::kString: return 0;
  }
  // Reached only with a value outside the enumerators listed. As the switch has no default label,
  // a compiler can warn when a new FieldType is left out of it; such a type would get 0 here, the
  // same answer as a string.
  return 0;
}

}  // namespace bathysim
