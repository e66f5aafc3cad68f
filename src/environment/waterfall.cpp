// The passive sonar waterfall: a dot per heard contact in the row being
// built (row 151), coloured by its level, the cursor barbs for a contact
// under the bearing cursor, and, once per ping, the time tick, the
// vehicle's own noise dots and the scroll of the picture by one row.
#include <algorithm>
#include <array>
#include <span>
#include <cstdint>

#include "environment/environment.h"
#include "platform/math/numeric.h"

namespace bathysim {

namespace {

constexpr int kBuildRow = 151;
// Rows 151..208 move down to 152..209 at every ping.
constexpr int kScrollRows = 58;
constexpr int kWaterfallLeft = 1;
constexpr int kWaterfallRight = 366;
// Enough noise dots to cover a whole row many times over; only a speed far
// beyond anything the hull can reach would ask for more.
constexpr double kMostSpeckles = 366.0 * 10.0;
constexpr int kDotsPerBatch = 64;

// Drawing priority of a colour; colours without a rank (and anything out
// of range) rank 0.
int rankOf(const SimState& s, double colour) {
  const int c = toIndex(colour, 0, 15);
  return c < 0 ? 0 : s.colour_rank[c];
}

// The cursor barbs of the upper pair (above the vehicle) and the lower pair.
void drawBarbs(Simulator& sim, int upper_colour, int lower_colour) {
  const double c = sim.state.cursor_bearing;
  Terminal& t = sim.term;
  t.drawLine(c + 1, 133, c, 134, upper_colour);
  t.drawLine(c + 3, 133, c + 4, 134, upper_colour);
  t.drawLine(c + 1, 138, c, 137, lower_colour);
  t.drawLine(c + 3, 138, c + 4, 137, lower_colour);
}

// The speckle colour for each set of colour tests that hold (bit k for the
// k-th test): that of the last test holding.
constexpr std::array<uint8_t, 128> kColourOfTests = [] {
  constexpr uint8_t picked[7] = {1, 8, 9, 3, 11, 7, 15};
  std::array<uint8_t, 128> colours{};
  for (unsigned held = 1; held < 128; ++held) {
    int last = 0;
    for (int k = 0; k < 7; ++k) {
      if (held & (1u << k)) last = k;
    }
    colours[held] = picked[last];
  }
  return colours;
}();

}  // namespace

void markContact(Simulator& sim) {
  SimState& s = sim.state;
  s.plot_contact = 0;
  if (s.ping_due == 0 || s.received_level < -20) return;

  const double level = s.received_level;
  s.draw_colour = 1;
  if (level > -15) s.draw_colour = 8;
  if (level > -10) s.draw_colour = 9;
  if (level > -5) s.draw_colour = 3;
  if (level > 0) s.draw_colour = 11;
  if (level > 5) s.draw_colour = 7;
  if (level > 10) s.draw_colour = 15;

  // Whole degrees 0..359; the rounded bearing stays for the active sonar.
  s.bearing = static_cast<float>(roundHalfEven(s.bearing));
  if (s.bearing > 359) s.bearing = static_cast<float>(s.bearing - 360.0);

  // A weaker contact never overwrites a stronger one on the same bearing.
  const double column = s.bearing + 2.0;
  if (!(rankOf(s, sim.term.getPixel(column, kBuildRow)) < rankOf(s, s.draw_colour))) return;
  s.plot_contact = 1;
  sim.term.setPixel(column, kBuildRow, s.draw_colour);

  if (s.cursor_bearing == s.bearing) {
    if (s.elevation_angle > 0.175) {
      drawBarbs(sim, 10, 0);
    } else if (s.elevation_angle < -0.175) {
      drawBarbs(sim, 0, 10);
    } else {
      drawBarbs(sim, 0, 0);
    }
  }
}

void advanceWaterfall(Simulator& sim) {
  SimState& s = sim.state;
  Terminal& t = sim.term;

  // The time tick, once every 10 s of simulated time.
  const uint8_t tick_colour = s.ping_counter > 39.5 ? 9 : 0;
  s.draw_colour = tick_colour;
  t.drawLine(364, kBuildRow, 366, kBuildRow, s.draw_colour);

  // The vehicle's own noise grows with speed and, near the surface, with
  // the sea state.
  s.surface_noise = static_cast<float>(s.depth / 10.0);
  if (s.surface_noise < 1) s.surface_noise = 1;
  s.surface_noise = static_cast<float>(s.sea_state * 25.0 / s.surface_noise);
  s.speckle_count = static_cast<float>(s.speed * 10.0 + 44 + s.surface_noise);

  const double speed = s.speed;
  const double sea = s.sea_state;
  // A NaN count draws no dot, as the comparison below fails at once.
  const double dots = s.speckle_count > kMostSpeckles ? kMostSpeckles : s.speckle_count;
  // The colour thresholds depend on speed and sea state only: one set per ping.
  const double above_8 = 0.5 - speed / 50 - sea / 120;
  const double above_9 = 0.7 - speed / 43 - sea / 120;
  const double above_3 = 0.8 - speed / 47 - sea / 120;
  const double above_11 = 0.85 - speed / 62 - sea / 120;
  const double above_7 = 0.9 - speed / 90 - sea / 120;
  const double above_15 = 0.95 - speed / 163 - sea / 120;
  // The last test that holds picks the colour; without any test holding,
  // a dot keeps the colour of the one before. The colour is the tick's
  // until a dot picks one, so always a whole 0..15, and the column is a
  // whole 2..361: the pixels go in as they are. Each dot takes two random
  // numbers, its bearing and its draw, taken a batch at a time (the same
  // numbers in the same order). The tests of a batch are gathered as bits
  // first and the colours picked after: the outcomes are random, and
  // branches on them would mostly guess wrong.
  uint8_t colour = tick_colour;
  float draw = s.speckle_draw;
  const int dot_count = dots >= 1 ? static_cast<int>(dots) : 0;  // dots 1..dots
  std::array<float, 2 * kDotsPerBatch> numbers;
  std::array<uint8_t, kDotsPerBatch> held_tests;
  std::array<int, kDotsPerBatch> columns;
  for (int first = 0; first < dot_count; first += kDotsPerBatch) {
    const int batch = std::min(kDotsPerBatch, dot_count - first);
    t.random01(std::span<float>(numbers.data(), 2 * static_cast<size_t>(batch)));
    for (int n = 0; n < batch; ++n) {
      const double b = roundHalfEven(numbers[2 * n] * 359.0) + 1;  // bearing 1..360
      columns[n] = static_cast<int>(b + 1);
      const double d = numbers[2 * n + 1];
      held_tests[n] = static_cast<uint8_t>(
          static_cast<unsigned>(d > 0.1) | static_cast<unsigned>(d > above_8) << 1 |
          static_cast<unsigned>(d > above_9) << 2 | static_cast<unsigned>(d > above_3) << 3 |
          static_cast<unsigned>(d > above_11) << 4 | static_cast<unsigned>(d > above_7) << 5 |
          static_cast<unsigned>(d > above_15) << 6);
    }
    for (int n = 0; n < batch; ++n) {
      const uint8_t picked = kColourOfTests[held_tests[n]];
      colour = held_tests[n] != 0 ? picked : colour;
      t.setPixelAt(columns[n], kBuildRow, colour);
    }
    draw = numbers[2 * static_cast<size_t>(batch) - 1];
  }
  s.speckle_draw = draw;
  s.draw_colour = colour;

  // Scroll down by one row: rows 151..208 move to 152..209.
  t.copyBlock(kWaterfallLeft, kBuildRow, kWaterfallRight, kBuildRow + kScrollRows - 1,
              kWaterfallLeft, kBuildRow + 1);

  // The new top row starts blank.
  t.drawLine(364, kBuildRow, 366, kBuildRow, 0);
  t.drawLine(1, kBuildRow, 361, kBuildRow, 0);
}

}  // namespace bathysim
