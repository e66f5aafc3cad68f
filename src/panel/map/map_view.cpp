// The map view: the whole or centred map in its depth bands with its dotted
// grid, and the bearing line from the vehicle to the window edge.
#include "panel/map/map_view.h"

#include "platform/math/numeric.h"
#include "state/seafloor_depth.h"

namespace bathysim {

namespace {

// Next value of a counted loop over a float: the step is added in 32-bit
// float. Returns false when the addition no longer moves the value (a step
// lost in the rounding of a huge zoom), so such a loop ends instead of
// running for ever.
bool advanceFloat(float& value, float step) {
  const float next = static_cast<float>(value + step);
  if (!(next > value)) return false;
  value = next;
  return true;
}

}  // namespace

int mapDepthColour(double depth) {
  // Bands alternate between coloured and black with depth; a NaN depth
  // falls through every test and is not drawn.
  if (depth <= 0) return 7;
  if (depth <= 15.2393) return 9;
  if (depth <= 30.4785) return 0;
  if (depth <= 76) return 9;
  if (depth <= 152) return 0;
  if (depth <= 229) return 1;
  if (depth <= 305) return 0;
  if (depth <= 381) return 1;
  if (depth <= 457) return 0;
  if (depth <= 533) return 1;
  if (depth <= 610) return 0;
  if (depth <= 686) return 1;
  return 0;
}

void drawMap(Simulator& sim) {
  SimState& s = sim.state;
  Terminal& term = sim.term;
  term.fillBox(kMapWindowLeft, kMapWindowTop, kMapWindowRight, kMapWindowBottom, 0);

  // Sample positions in thirds of a grid unit.
  float east_first = 0;
  float east_last = 300;
  float north_first = 0;
  float north_last = 300;
  float sample_step = 1;
  if (s.map_centred != 0) {
    east_first = static_cast<float>((s.map_centre_east - 150.0 / s.map_zoom) * 3.0);
    east_last = static_cast<float>((s.map_centre_east + 150.0 / s.map_zoom) * 3.0);
    north_first = static_cast<float>((s.map_centre_north - 150.0 / s.map_zoom) * 3.0);
    north_last = static_cast<float>((s.map_centre_north + 150.0 / s.map_zoom) * 3.0);
    sample_step = static_cast<float>(3.0 / s.map_zoom);
  }

  for (float a = east_first; a <= east_last;) {
    for (float b = north_first; b <= north_last;) {
      const float e = static_cast<float>(a / 3.0);
      const float n = static_cast<float>(b / 3.0);
      s.query_east = e;
      s.query_north = n;
      seafloorDepthAt(s);
      // The query leaves the integer parts; only cells with lower corners
      // 2..98 hold seafloor.
      if (!(dabs(s.query_east - 50.0) > 48.0) && !(dabs(s.query_north - 50.0) > 48.0)) {
        const float c = static_cast<float>(mapDepthColour(s.query_depth));
        const MapPoint p = mapProject(s, n, e);
        const float x = p.x;
        const float y = p.y;
        if (x >= kMapWindowLeft && x <= kMapWindowRight && y >= kMapWindowTop &&
            y <= kMapWindowBottom && c > 0) {
          term.setPixel(x, y, c);
        }
      }
      if (!advanceFloat(b, sample_step)) break;
    }
    if (!advanceFloat(a, sample_step)) break;
  }

  // Dotted grid lines every 10 grid units.
  const float grid_scale_px = (s.map_centred == 0) ? 3.0f : s.map_zoom;
  const float vertical_dot_step = static_cast<float>(0.75 * grid_scale_px);
  for (int k = 10; k <= 90; k += 10) {
    const float x = mapProject(s, 0, k).x;
    if (x > 5 && x < 297) {
      for (float y = 232; y <= 446;) {
        term.setPixel(x, y, 8);
        if (!advanceFloat(y, vertical_dot_step)) break;
      }
    }
  }
  for (int k = 10; k <= 90; k += 10) {
    const float y = mapProject(s, k, 0).y;
    if (y > 231 && y < 447.5) {
      for (float x = 6; x <= 296;) {
        term.setPixel(x, y, 8);
        if (!advanceFloat(x, grid_scale_px)) break;
      }
    }
  }
}

void drawBearingLine(Simulator& sim) {
  SimState& s = sim.state;
  const double b = s.cursor_bearing;
  const MapPoint vehicle = mapProject(s, s.north, s.east);
  const float x0 = vehicle.x;
  const float y0 = vehicle.y;
  const MapPoint ahead =
      mapProject(s, s.north + 10.0 * dcos(b / 57.29578), s.east + 10.0 * dsin(b / 57.29578));
  float x1 = ahead.x;
  float y1 = ahead.y;

  // Stretch the line to the window edge.
  if (b == 0) {
    x1 = x0;
    y1 = 231;
  } else if (b == 180) {
    x1 = x0;
    y1 = 446;
  } else if (b == 270) {
    y1 = y0;
    x1 = 6;
  } else if (b == 90) {
    y1 = y0;
    x1 = 296;
  } else {
    const float m =
        static_cast<float>((static_cast<double>(y0) - y1) / (static_cast<double>(x0) - x1));
    const float c = static_cast<float>(y0 - static_cast<double>(m) * x0);
    const float edge_x = (b <= 180) ? 296.0f : 6.0f;
    const float edge_y = static_cast<float>(static_cast<double>(m) * edge_x + c);
    // A slope lost in rounding leaves NaN here; the line then ends at the
    // point 10 grid units along the bearing.
    if (edge_y >= 231 && edge_y <= 446) {
      x1 = edge_x;
      y1 = edge_y;
    } else if (edge_y < 231) {
      x1 = static_cast<float>((231.0 - c) / m);
      y1 = 231;
    } else if (edge_y > 446) {
      x1 = static_cast<float>((446.0 - c) / m);
      y1 = 446;
    }
  }

  if (s.seafloor_view_on == 0) {
    sim.term.drawLine(x0, y0, x1, y1, 10);
    sim.term.setPixel(x0, y0, 12);
  }
}

}  // namespace bathysim
