"""The trace fields the report reads, and how many values each array holds."""

# Numbers read from every line.
SCALARS = (
    "fast_run", "north", "east", "depth", "heading", "pitch", "speed",
    "horizontal_speed", "vertical_speed", "dive_rate", "previous_north",
    "previous_east", "water_depth", "on_bottom", "bottom_clearance", "left_pod_power",
    "right_pod_power", "centre_pod_power", "left_pod_dir", "centre_pod_dir",
    "right_pod_dir", "bow_plane_angle", "stern_plane_angle", "rudder_angle",
    "battery_charge", "battery_voltage", "battery_current",
    "battery_temperature", "sea_state", "layer1_depth", "layer2_depth",
    "grid_scale", "selected_contact", "passive_sonar_on", "active_sonar_on",
    "ping_due", "met_hours", "met_minutes", "met_seconds",
)

# Strings read from every line (for the saves).
STRINGS = ("key", "save_name")

# Arrays read from every line, with their number of entries.
ARRAYS = {
    "contact_signature": 15, "contact_north": 15, "contact_east": 15,
    "contact_depth": 15, "contact_base_speed": 15, "contact_speed_factor": 15,
    "contact_detected": 15, "leak_rate": 9,
}

# Names read once, from the first line.
HEADER = ("scenario_name", "seafloor_name")

REQUIRED = ("step",) + SCALARS + STRINGS + tuple(ARRAYS) + HEADER

CONTACTS = 15
SECONDS_PER_STEP = 0.25
