#!/usr/bin/env python3
"""Cross-check of the vehicle half of the simulation step.

An independent model of the vehicle phases (mission clock, drag, waves,
displacement, control-surface limits, attitude dial, lift, moments,
velocities, total mass, dive rate, trim tanks with their neutral-fill
readouts, depth, water temperature, sea-state drift, surface condition,
speed and path angle, attitude, deep leaks, leak readouts, trim angle,
position, seafloor contact, map track, electrical system, ping cycle,
cursor barbs, clearing of the per-step inputs), written from the
description of the vehicle alone, in Python with every stored value
rounded to a 32-bit float.

It runs bathysim-run under gdb (vehicle_step_capture.py), which records the
state record and the random generator at the start of every step and again
when the vehicle phases are done, and every Terminal call the phases make.
For every step the model starts from the recorded start state and generator,
replays the phases with their own random draws, and compares bit for bit:
every field it models, the generator state after the vehicle phases (so the
number and order of the draws), and the sequence of Terminal calls (colour,
row, column, template, printed value, line and pixel coordinates) of the
phases it models.

Left out (taken as given): the seafloor depth query (the water depth under
the vehicle is taken from the run), the proximity sonar and depth profile,
the seafloor view redraw, and the contact and sonar phase.

    tools/crosscheck/vehicle_step.py BUILD/bin/bathysim-run --steps 400 \
        --dir data --scenario trench [--keys FILE]

Exit status 0 when every step matches.
"""
import json
import math
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def f32(x):
    try:
        return struct.unpack("f", struct.pack("f", x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


def sign(x):
    return 1.0 if x > 0 else (-1.0 if x < 0 else 0.0)


def round_even(x):
    # Nearest integer, ties to even (Python's round on floats does exactly this).
    if math.isnan(x) or math.isinf(x):
        return x
    return float(round(x))


PI_F = f32(3.141593)
F_0_99999988 = f32(0.99999988)
F_0_99995 = f32(0.99995)


class Rng:
    def __init__(self, state):
        self.state = state

    def draw(self):
        self.state = (self.state * 16598013 + 12820163) % (1 << 24)
        return f32(self.state / float(1 << 24))


class St(dict):
    __getattr__ = dict.__getitem__

    def __setattr__(self, k, v):
        self[k] = v


class Model:
    """The vehicle phases of one step, in their order."""

    def __init__(self, s, rng, water_depth_oracle):
        self.s = s
        self.rng = rng
        self.calls = []
        self.phase = "?"
        self.water_depth_oracle = water_depth_oracle

    def call(self, fn, *args):
        self.calls.append((self.phase, fn, list(args)))

    def run(self):
        for name in PHASE_ORDER:
            self.phase = name
            fn = getattr(self, name, None)
            if fn is not None:
                fn()

    # --- timekeeping ---
    def advanceMissionClock(self):
        s = self.s
        s.met_seconds = f32(s.met_seconds + 0.25)
        if s.met_seconds > 59.75:
            s.met_seconds = 0.0
            s.met_minutes = f32(s.met_minutes + 1)
        if s.met_minutes >= 60:
            s.met_minutes = 0.0
            s.met_hours = f32(s.met_hours + 1)

    def advancePingCycle(self):
        s = self.s
        if s.ping_counter == 40:
            s.ping_counter = 0.0
        s.ping_counter = f32(s.ping_counter + 1)
        q = s.ping_counter / s.plot_interval
        s.ping_due = 1.0 if q == math.floor(q) else 0.0

    def clearStepInputs(self):
        s = self.s
        for k in ("temperature_anomaly", "environment_force", "selected_seen",
                  "selected_map_y", "selected_map_x", "selected_range", "selected_depth"):
            s[k] = 0.0

    def refreshSeafloorViewIfDue(self):
        s = self.s
        if s.seafloor_view_on == 1:
            s.view_refresh_counter = f32(s.view_refresh_counter + 1)
        else:
            s.view_refresh_counter = 0.0
        if s.view_refresh_counter == 20:
            s.view_refresh_counter = 0.0
            self.view_redrawn = True

    # --- motion ---
    def computeDragFactor(self):
        s = self.s
        s.hull_top_depth = f32(s.depth - 0.5 * math.sin(abs(s.pitch)))
        if s.hull_top_depth > 0.5:
            s.drag_factor = 3387.0
        else:
            s.drag_factor = f32(5887 - 625 * s.hull_top_depth)
        if s.speed < 0:
            s.drag_factor = f32(s.drag_factor + 2500)
        s.drag_factor = f32(s.drag_factor + 4000 * abs(s.path_angle))

    def computeWaves(self):
        s = self.s
        s.wave_depth = f32(s.sea_state ** 2 * 0.4166667)
        s.wave_force = 0.0
        wave_drag = 0.0
        if s.depth <= s.wave_depth and s.wave_depth != 0:
            f = f32((1 - abs(s.depth / s.wave_depth)) ** 3)
            if f < 0:
                f = 0.0  # above the wave crest
            r = self.rng.draw()
            s.wave_force = f32((r / 2 + 0.5) * f * math.cos(s.met_seconds / 9.549297)
                               * (s.sea_state ** 2 / 144) * 2000000)
            wave_drag = f32(s.sea_state ** 2 * f * s.drag_factor / 55)
        s.wave_drag = wave_drag
        s.drag_factor = f32(s.drag_factor + wave_drag)

    def limitControlSurfaces(self):
        s = self.s
        for k in ("bow_plane_angle", "stern_plane_angle", "rudder_angle"):
            a = s[k]
            if abs(a) > 1.570796:
                a = f32(sign(a) * 1.570796)
            if abs(a) < 0.0016:
                a = 0.0
            s[k] = a

    def computeLift(self):
        s = self.s

        def fold(v):
            if v > 1.570796:
                v = f32(3.141592 - v)
            if v < -1.570796:
                v = f32(-3.141592 - v)
            return v

        s.bow_attack = fold(f32(s.bow_plane_angle - s.path_angle + s.pitch))
        s.stern_attack = fold(f32(s.stern_plane_angle - s.path_angle + s.pitch))
        s.hull_attack = fold(f32(s.pitch - s.path_angle))
        s.bow_plane_slope = f32(s.pitch + s.bow_plane_angle)
        s.stern_plane_slope = f32(s.pitch + s.stern_plane_angle)
        v2 = s.speed ** 2
        s.bow_lift = f32(v2 * s.bow_attack)
        s.bow_lift_down = f32(-math.cos(s.bow_plane_slope) * s.bow_lift)
        s.bow_lift_ahead = f32(-math.sin(s.bow_plane_slope) * s.bow_lift)
        s.stern_lift = f32(v2 * s.stern_attack)
        s.stern_lift_down = f32(-math.cos(s.stern_plane_slope) * s.stern_lift)
        s.stern_lift_ahead = f32(-math.sin(s.stern_plane_slope) * s.stern_lift)
        s.hull_lift = f32(v2 * s.hull_attack)
        s.hull_lift_down = f32(-math.cos(s.pitch) * s.hull_lift)
        s.hull_lift_ahead = f32(-math.sin(s.pitch) * s.hull_lift)

    def updateRotationRates(self):
        s = self.s
        s.pitch_moment = s.wave_force
        s.pitch_moment = f32(s.pitch_moment + sign(s.speed) * (
            math.cos(s.bow_plane_angle) * s.bow_lift
            - math.cos(s.stern_plane_angle) * s.stern_lift) * 20000)
        s.pitch_moment = f32(s.pitch_moment - sign(s.pitch_rate)
                             * abs(s.pitch_rate) ** 1.5 * 1500000000)
        s.pitch_moment = f32(s.pitch_moment - math.sin(s.pitch - s.trim_angle) * 450000)
        s.pitch_moment = f32(s.pitch_moment / 500000000)
        s.pitch_rate = f32(s.pitch_rate + s.pitch_moment / 4)
        s.yaw_moment = s.wave_force
        s.yaw_moment = f32(s.yaw_moment + sign(s.speed) * s.speed ** 2 * s.rudder_angle * 448800)
        s.yaw_moment = f32(s.yaw_moment - sign(s.turn_rate)
                           * abs(s.turn_rate) ** 1.5 * 1500000000)
        s.yaw_moment = f32(s.yaw_moment / 500000000)
        s.thrust_turn = f32((s.left_pod_power * s.left_pod_dir
                             - s.right_pod_power * s.right_pod_dir) / 10000000)
        s.yaw_moment = f32(s.yaw_moment + s.thrust_turn)
        s.turn_rate = f32(s.turn_rate + s.yaw_moment / 4)

    def updateVelocities(self):
        s = self.s
        s.drag_force = f32(s.speed * (s.drag_factor + abs(math.sin(s.pitch - s.path_angle))
                                      * 4 * s.drag_factor) * s.speed)
        s.drag_down = f32(-math.sin(s.path_angle) * s.drag_force)
        s.drag_ahead = f32(math.cos(s.path_angle) * s.drag_force)
        self.computeTotalMass()
        side = s.left_pod_power * s.left_pod_dir + s.right_pod_power * s.right_pod_dir
        s.vertical_force = f32((s.total_mass - s.displacement) * 9.81)
        s.vertical_force = f32(s.vertical_force + math.cos(s.pitch) * s.centre_pod_dir
                               * s.centre_pod_power)
        s.vertical_force = f32(s.vertical_force + ((s.bow_lift_down + s.stern_lift_down) * 20000
                                                   + s.hull_lift_down * 40000))
        s.vertical_force = f32(s.vertical_force - side * math.sin(s.pitch))
        s.vertical_force = f32(s.vertical_force - s.drag_down)
        s.vertical_force = f32(s.vertical_force - s.environment_force)
        s.vertical_acceleration = f32(s.vertical_force / s.total_mass)
        s.vertical_speed = f32(s.vertical_speed + s.vertical_acceleration / 4)
        s.horizontal_force = f32(math.sin(s.pitch) * s.centre_pod_dir * s.centre_pod_power)
        s.horizontal_force = f32(s.horizontal_force + side * math.cos(s.pitch))
        s.horizontal_force = f32(s.horizontal_force + ((s.bow_lift_ahead + s.stern_lift_ahead)
                                                       * 30000 + s.hull_lift_ahead * 40000))
        s.horizontal_force = f32(s.horizontal_force - s.drag_ahead)
        s.acceleration = f32(s.horizontal_force / s.total_mass)
        s.horizontal_speed = f32(s.horizontal_speed + s.acceleration / 4)

    def integrateDepth(self):
        s = self.s
        s.previous_depth = s.depth
        s.depth = f32(s.depth + s.dive_rate / 4)

    def bearingOf(self):
        s = self.s
        if abs(s.bearing_x) < 0.0001:
            s.bearing_x = f32(0.0001)
        s.bearing = f32(math.atan(s.bearing_y / s.bearing_x) * 57.29578)
        if s.bearing_x > 0 and s.bearing < 0:
            s.bearing = f32(s.bearing + 360)
        if s.bearing_x < 0:
            s.bearing = f32(s.bearing + 180)
        s.relative_bearing = f32(s.bearing - 57.29578 * s.bearing_reference)
        if s.relative_bearing > 180:
            s.relative_bearing = f32(s.relative_bearing - 360)
        elif s.relative_bearing < -180:
            s.relative_bearing = f32(s.relative_bearing + 360)

    def updateSpeedAndPath(self):
        s = self.s
        s.speed = f32(math.sqrt(s.vertical_speed ** 2 + s.horizontal_speed ** 2))
        s.bearing_y = f32(-s.vertical_speed)
        s.bearing_x = s.horizontal_speed
        self.bearingOf()
        path = s.bearing
        if path > 180:
            path = f32(path - 360)
        if abs(path) > 90:
            s.speed = -s.speed
        s.path_angle = f32(path / 57.29578)

    def integrateAttitude(self):
        s = self.s
        s.pitch = f32(s.pitch + s.pitch_rate / 4)
        if -3 - s.sea_state > s.hull_top_depth:
            s.pitch = f32(s.pitch / (abs(s.hull_top_depth / 10) + 1))
        s.heading = f32(s.heading + s.turn_rate / 4)
        if abs(s.heading - s.pi) >= s.pi:
            s.heading = f32(s.heading - sign(s.heading - s.pi) * 2 * s.pi)

    def integratePosition(self):
        s = self.s
        s.previous_north = s.north
        s.north = f32(s.north + math.cos(s.heading) / (4 * s.grid_scale) * s.horizontal_speed)
        s.previous_east = s.east
        s.east = f32(s.east + math.sin(s.heading) / (4 * s.grid_scale) * s.horizontal_speed)

    # --- mass and trim ---
    def computeDisplacement(self):
        s = self.s
        if s.depth < 0:
            s.displacement = f32(6273000 + 570843 * s.depth)
        else:
            s.displacement = 6273000.0
        if s.hull_top_depth < 0:
            loss = f32(s.hull_top_depth * abs(math.sin(s.pitch)) * 3136500 / 0.5)
            if loss < -3136500:
                loss = -3136500.0
        else:
            loss = 0.0
        s.displacement = f32(s.displacement + loss)
        if s.displacement < 0:
            s.displacement = 0.0

    def computeTotalMass(self):
        s = self.s
        s.total_mass = f32(s.weight_count * 2000 + s.hull_mass + s.ballast_mass + s.aft_trim
                           + s.fore_trim + s.leak_water_total)

    def updateTrimTanks(self):
        s = self.s
        s.ballast_mass = 815000.0
        s.neutral_trim = f32((s.displacement - s.total_mass + s.aft_trim + s.fore_trim) / 2)
        if abs(s.neutral_trim) > 90000:
            s.neutral_trim = f32(sign(s.neutral_trim) * 90000)
        for tank, content_f, pump_f in ((1, "fore_trim", "fore_pump"), (2, "aft_trim", "aft_pump")):
            content, pump = s[content_f], s[pump_f]
            content = f32(content - sign(pump) * 10.0 ** abs(pump))
            if abs(content - 45000) > 45000:
                content = f32(sign(content - 45000) * 45000 + 45000)
                pump = 0
            s[content_f], s[pump_f] = content, pump
            self.call("setColor", 10.0 if s.auto_trim == 1 else 15.0)
            if content > s.neutral_trim:
                self.call("setColor", 12.0)
            elif content < s.neutral_trim:
                self.call("setColor", 14.0)
            self.call("locate", 3.0 + tank, 32.0)
            self.call("printUsing", "####.#", s.neutral_trim / 100)

    def computeTrimAngle(self):
        s = self.s
        s.leak_water_total = 0.0
        cog = s.fore_trim * 0.02 + 313650 + s.aft_trim * 0.08
        for k in range(1, 9):
            cog = cog + s.leak_water[k] * s.leak_arm[k] / 1000
            s.leak_water_total = f32(s.leak_water_total + s.leak_water[k])
        cog = cog / ((s.aft_trim + s.fore_trim + s.leak_water_total) / 1000 + 6273)
        s.centre_of_gravity = cog
        s.trim_angle = f32(math.atan((cog - 50) / 0.3))

    # --- seafloor contact and leaks ---
    def updateDiveRate(self):
        s = self.s
        s.dive_rate = s.vertical_speed
        if s.on_bottom == 1 and s.dive_rate > 0:
            s.dive_rate = 0.0
            s.vertical_speed = 0.0  # lying on the bottom stops the sinking too

    def pick_leak(self):
        s = self.s
        s.leak_index = f32(round_even(self.rng.draw() * 8 + 0.5))
        return int(s.leak_index)

    def startDeepLeaks(self):
        s = self.s
        if s.depth >= 10000:
            p = f32(F_0_99999988 ** ((s.depth / 8914) ** 30))
            r = self.rng.draw()
            if r >= p:
                k = self.pick_leak()
                if s.leak_water[k] <= s.leak_capacity[k] * 0.75:
                    s.leak_rate[k] = f32(s.leak_rate[k]
                                         + (self.rng.draw() * 0.01 * s.depth / 300) ** 4)

    def updateLeaks(self):
        s = self.s
        for k in range(1, 9):
            self.call("setColor", sign(s.leak_rate[k]) * 2 + 10)
            self.call("locate", 16.0 + k, 75.0)
            self.call("printUsing", "#", float(k))
            w = f32(s.leak_water[k] + s.leak_rate[k] * (s.depth + 20) * 356500000)
            if w > s.leak_capacity[k]:
                w = s.leak_capacity[k]
            if w < 0:
                w = 0.0
            s.leak_water[k] = w

    def checkSeafloorContact(self):
        s = self.s
        s.water_depth = self.water_depth_oracle
        s.bottom_clearance = f32(s.water_depth - 0.25 - s.depth - math.sin(abs(s.pitch)) * 0.5)
        if s.bottom_clearance > 0:
            s.on_bottom = 0.0
            return
        s.on_bottom = 1.0
        r1 = self.rng.draw()
        gentle = abs(s.speed) < r1 + 0.5 and s.dive_rate <= 0
        if not gentle:
            r2 = self.rng.draw()
            r3 = self.rng.draw()
            if not (abs(s.speed) < r2 + 0.3 and s.dive_rate < r3 + 0.3):
                k = self.pick_leak()
                s.leak_rate[k] = f32(s.leak_rate[k] + self.rng.draw()
                                     * ((abs(s.speed) + abs(s.dive_rate)) / 18) ** 2)
                s.acceleration = 0.0
                s.vertical_acceleration = 0.0
                s.pitch_rate = 0.0
                s.turn_rate = 0.0
            s.depth = s.previous_depth
            s.north = s.previous_north
            s.east = s.previous_east
            s.speed = s.horizontal_speed  # the speed left once the sinking has stopped
            s.vertical_speed = 0.0
            if s.bottom_clearance < -10:
                return
        if s.bottom_clearance < 0:
            s.depth = f32(s.water_depth - 0.25 - abs(math.sin(s.pitch) * 1))

    # --- electrical ---
    def updateElectrical(self):
        s = self.s
        s.power_draw = 1.0
        s.power_draw = f32(s.power_draw + (s.left_pod_power + s.centre_pod_power
                                           + s.right_pod_power) * 0.013)
        s.power_draw = f32(s.power_draw + (s.fore_pump ** 2 + s.aft_pump ** 2) * 0.13)
        s.power_draw = f32(0.5 * s.fathometer_on + s.power_draw + 0.7 * s.proximity_power
                           + 42 * s.active_sonar_on)
        s.battery_current = f32(s.power_draw / 24)
        s.battery_voltage = f32((1 - s.power_draw / 300000) * 24)
        if s.battery_voltage < 0:
            s.battery_voltage = 0.0
        used = f32(s.battery_current * 0.25)
        s.battery_charge = f32(s.battery_charge - used)
        if s.battery_charge < 0:
            s.battery_charge = 0.0
        target = f32(300 * s.power_draw / 69000 + 25)
        s.battery_temperature = f32(s.battery_temperature
                                    + (target - s.battery_temperature) * 0.0001)

    # --- sea state and water temperature ---
    def showWaterTemperature(self):
        s = self.s
        s.water_temperature = f32(sign(s.layer1_depth - s.depth) * 2 + 5
                                  + sign(s.layer2_depth - s.depth) * 3)
        self.call("setColor", 15.0)
        self.call("locate", 12.0, 65.0)
        self.call("printUsing", "###", s.water_temperature + s.temperature_anomaly)

    def driftSeaState(self):
        s = self.s
        p = f32(F_0_99995 ** (s.sea_state + 1))
        r = self.rng.draw()
        if r > p:
            r2 = self.rng.draw()
            if r2 < 0.5:
                s.sea_state = f32(s.sea_state - sign(s.sea_state))
            else:
                s.sea_state = f32(s.sea_state - sign(s.sea_state - 12))

    def showSurfaceCondition(self):
        s = self.s
        self.call("locate", 11.0, 66.0)
        self.call("printUsing", "##.#", (self.rng.draw() - 0.5) * s.depth / 50 + s.sea_state)

    # --- dial, heading marker, track ---
    DIAL_LINES = [("pitch_line", None), ("heading_line", None), ("path_line", None),
                  ("bow_plane", None), ("stern_plane", None)]

    def line(self, name, colour):
        s = self.s
        self.call("drawLine", s[name + "_x1"], s[name + "_y1"], s[name + "_x2"], s[name + "_y2"],
                  float(colour))

    def eraseDial(self):
        for name in ("pitch_line", "heading_line", "path_line", "bow_plane", "stern_plane"):
            self.line(name, 0)
        x = self.s.heading_mark + 2
        self.call("drawLine", x, 132.0, x, 129.0, 0.0)

    def placeDial(self):
        s = self.s
        c, sn = math.cos(s.pitch), math.sin(s.pitch)
        s.pitch_line_x1 = f32(c * 20 + 365)
        s.pitch_line_x2 = f32(365 - c * 20)
        s.pitch_line_y1 = f32(sn * 20 + 80)
        s.pitch_line_y2 = f32(80 - sn * 20)
        s.path_line_x1 = f32(365 - math.cos(s.path_angle) * 35)
        s.path_line_y1 = f32(80 - math.sin(s.path_angle) * 35)
        s.path_line_x2 = f32(365 - math.cos(s.path_angle) * 38)
        s.path_line_y2 = f32(80 - math.sin(s.path_angle) * 38)
        s.heading_line_x1 = f32(math.sin(s.heading) * 42 + 365)
        s.heading_line_y1 = f32(80 - math.cos(s.heading) * 42)
        s.heading_line_x2 = f32(math.sin(s.heading) * 45 + 365)
        s.heading_line_y2 = f32(80 - math.cos(s.heading) * 45)
        s.bow_pivot_x = f32(365 - c * 27)
        s.stern_pivot_x = f32(c * 27 + 365)
        s.bow_pivot_y = f32(80 - sn * 27)
        s.stern_pivot_y = f32(sn * 27 + 80)
        for plane, angle in (("bow", s.bow_plane_angle), ("stern", s.stern_plane_angle)):
            a = f32(s.pitch + angle)
            px, py = s[plane + "_pivot_x"], s[plane + "_pivot_y"]
            s[plane + "_plane_x1"] = f32(math.cos(a) * 6 + px)
            s[plane + "_plane_x2"] = f32(px - math.cos(a) * 6)
            s[plane + "_plane_y1"] = f32(math.sin(a) * 6 + py)
            s[plane + "_plane_y2"] = f32(py - math.sin(a) * 6)

    def drawDial(self):
        s = self.s
        self.line("path_line", 11)
        self.line("heading_line", 14)
        self.line("pitch_line", 10)
        self.line("bow_plane", 2)
        self.line("stern_plane", 2)
        m = f32(round_even(s.heading * 57.29578))
        if m < 0:
            m = f32(m + 360)
        if m > 360:
            m = f32(m - 360)
        s.heading_mark = m
        x = m + 2
        self.call("drawLine", x, 132.0, x, 129.0, 14.0)

    def plotTrack(self):
        s = self.s
        if s.seafloor_view_on == 1:
            return
        if s.map_centred == 0:
            x = 3 * s.east
            y = 450 - 2.23 * s.north
        else:
            x = (s.east - s.map_centre_east) * s.map_zoom + 151
            y = 340 - (s.north - s.map_centre_north) * 0.743333 * s.map_zoom
        s.track_x, s.track_y = f32(x), f32(y)
        if 5 < s.track_x < 297 and 230 < s.track_y < 447:
            self.call("setPixel", s.track_x, s.track_y, 12.0)

    def eraseCursorBarbs(self):
        c = self.s.cursor_bearing
        for x1, y1, x2, y2 in ((c + 1, 133, c, 134), (c + 3, 133, c + 4, 134),
                               (c + 1, 138, c, 137), (c + 3, 138, c + 4, 137)):
            self.call("drawLine", float(x1), float(y1), float(x2), float(y2), 0.0)


PHASE_ORDER = [
    "advanceMissionClock", "computeDragFactor", "computeDisplacement", "computeWaves",
    "limitControlSurfaces", "eraseDial", "placeDial", "computeLift", "drawDial",
    "updateRotationRates", "updateVelocities", "updateDiveRate", "updateTrimTanks",
    "eraseDepthMarker", "integrateDepth", "showWaterTemperature", "driftSeaState",
    "showSurfaceCondition", "updateSpeedAndPath", "integrateAttitude", "startDeepLeaks",
    "updateLeaks", "computeTrimAngle", "integratePosition", "eraseProfile",
    "checkSeafloorContact", "scanProximity", "plotTrack", "updateElectrical",
    "advancePingCycle", "eraseCursorBarbs", "clearStepInputs", "refreshSeafloorViewIfDue",
]
# Phases whose state and screen output this model does not cover.
NOT_MODELLED_PHASES = {"eraseDepthMarker", "eraseProfile", "scanProximity",
                       "refreshSeafloorViewIfDue"}
# Fields written by phases outside the model.
NOT_MODELLED_FIELDS = {
    "query_east", "query_north", "query_depth", "query_frac_east", "query_frac_north",
    "proximity_power", "proximity_range", "profile_y", "floor_marker_y", "depth_marker_y",
    "probe_offset", "probe_step", "obstacle_found",
}
# Helpers inside the phases (names of the functions the calls come from).
HELPER_PHASE = {"runTrimTank": "updateTrimTanks", "drawHeadingMarker": None}


def same(a, b):
    if isinstance(a, list):
        return isinstance(b, list) and len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    if isinstance(a, float) and isinstance(b, (float, int)):
        if math.isnan(a) and math.isnan(b):
            return True
        return a == b and math.copysign(1, a) == math.copysign(1, b) if a == 0 else a == b
    return a == b


def compare_step(entry, done, calls, stats):
    s = St(json.loads(json.dumps(entry["state"])))
    model = Model(s, Rng(entry["rng"]), done["state"]["water_depth"])
    model.run()
    problems = []
    want = done["state"]
    for k, v in want.items():
        if k in NOT_MODELLED_FIELDS or k not in s:
            continue
        stats["fields"] += 1
        if not same(s[k], v):
            problems.append("field %s: model %r, run %r" % (k, s[k], v))
    if model.rng.state != done["rng"]:
        problems.append("random generator after the vehicle phases: model %d, run %d"
                        % (model.rng.state, done["rng"]))
    mine = [c for c in model.calls if c[0] not in NOT_MODELLED_PHASES]
    theirs = [(c["phase"], c["fn"], c["args"]) for c in calls
              if c["phase"] not in NOT_MODELLED_PHASES]
    stats["calls"] += len(mine)
    for i, (m, t) in enumerate(zip(mine, theirs)):
        # Inlined helpers can hide the phase; the run then names the step itself.
        if (m[0] != t[0] and t[0] != "simulationStep") or m[1] != t[1] or not same(list(m[2]), t[2]):
            problems.append("terminal call %d: model %r, run %r" % (i, m, t))
            break
    if len(mine) != len(theirs):
        problems.append("terminal calls: model %d, run %d" % (len(mine), len(theirs)))
    return problems


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    run_args = argv[1:]
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "capture.jsonl")
        env = dict(os.environ, VSTEP_OUT=out, VSTEP_PHASES=",".join(PHASE_ORDER))
        cmd = ["gdb", "--batch", "-nx", "-x", os.path.join(HERE, "vehicle_step_capture.py"),
               "--args"] + run_args + ["--trace", os.path.join(tmp, "trace.jsonl")]
        subprocess.run(cmd, env=env, check=True, stdout=subprocess.DEVNULL)
        records = [json.loads(line) for line in open(out)]
    steps = []
    cur = None
    for r in records:
        if r["kind"] == "entry":
            cur = {"entry": r, "calls": []}
        elif r["kind"] == "call" and cur is not None:
            cur["calls"].append(r)
        elif r["kind"] == "vehicle_done" and cur is not None:
            cur["done"] = r
            steps.append(cur)
            cur = None
    stats = {"fields": 0, "calls": 0}
    bad = 0
    seen = dict.fromkeys(["waves", "above crest", "bottom contact", "hard contact",
                          "damage", "at 10000 m", "deep leak", "sea state change",
                          "astern", "heading wrap", "pump stop", "clock rollover"], 0)
    for st in steps:
        e, d = st["entry"]["state"], st["done"]["state"]
        wave_depth = f32(e["sea_state"] ** 2 * 0.4166667)
        seen["waves"] += bool(wave_depth) and e["depth"] <= wave_depth
        seen["above crest"] += bool(wave_depth) and -e["depth"] > wave_depth
        seen["bottom contact"] += d["on_bottom"] == 1
        seen["hard contact"] += d["on_bottom"] == 1 and d["vertical_speed"] == 0 and \
            d["depth"] == d["previous_depth"]
        damaged = d["leak_rate"] != e["leak_rate"]
        seen["damage"] += damaged and e["depth"] < 10000
        seen["at 10000 m"] += e["depth"] >= 10000
        seen["deep leak"] += damaged and e["depth"] >= 10000
        seen["sea state change"] += d["sea_state"] != e["sea_state"]
        seen["astern"] += d["speed"] < 0
        seen["heading wrap"] += abs(d["heading"] - e["heading"]) > 3
        seen["pump stop"] += (e["fore_pump"], e["aft_pump"]) != (d["fore_pump"], d["aft_pump"])
        seen["clock rollover"] += d["met_minutes"] != e["met_minutes"]
        problems = compare_step(st["entry"], st["done"], st["calls"], stats)
        if problems:
            bad += 1
            if bad <= 5:
                print("step %d:" % st["entry"]["step"])
                for p in problems[:8]:
                    print("   ", p)
    print("%d steps, %d differ; %d field values and %d terminal calls compared" %
          (len(steps), bad, stats["fields"], stats["calls"]))
    print("    steps with: " + ", ".join("%s %d" % kv for kv in seen.items()))
    if not steps or not stats["calls"]:
        print("nothing was captured: the runner must be built unoptimised (bathysim-run-capture)")
        return 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
