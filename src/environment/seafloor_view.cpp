// The seafloor view: a wire-frame perspective of the seafloor ahead of the
// vehicle, a 21 x 21 mesh projected onto the map window and drawn quad by
// quad from the far rows to the near ones, each quad blanking what lies
// behind it, with the detected contacts as discs in their class colour.
#include <array>
#include <cstdint>

#include "environment/environment.h"
#include "environment/seafloor_view_mesh.h"
#include "panel/map/map_window.h"
#include "platform/math/numeric.h"

namespace bathysim {

namespace {

bool insideWindow(ViewPoint p) {
  // Written so that a NaN corner counts as outside.
  return p.x >= kMapWindowLeft && p.x <= kMapWindowRight && p.y >= kMapWindowTop &&
         p.y <= kMapWindowBottom;
}

// Slope and intercept of the line through an edge from u to v.
struct EdgeLine {
  float slope = 0;
  float intercept = 0;
};

EdgeLine edgeLine(ViewPoint u, ViewPoint v) {
  const float dx = static_cast<float>(static_cast<double>(u.x) - v.x);
  const float dy = static_cast<float>(static_cast<double>(u.y) - v.y);
  EdgeLine line;
  // A near-vertical edge gets a steep fixed slope; an exactly vertical one
  // (dx 0) gets slope 0.
  if (dabs(dx) < 0.0001) {
    line.slope = static_cast<float>(sign(dx) * sign(dy) * 10000.0);
  } else {
    line.slope = static_cast<float>(static_cast<double>(dy) / dx);
  }
  line.intercept = static_cast<float>(u.y - static_cast<double>(line.slope) * u.x);
  return line;
}

// Is the centre c within 1.2 pixels of the line of an edge? `threshold` is
// the least difference of slopes for which the foot of the perpendicular is
// computed at all.
bool centreHugsEdge(EdgeLine edge, ViewPoint c, double threshold) {
  const double m = edge.slope;
  float q;
  if (dabs(m) < 0.0001) {
    q = static_cast<float>(sign(m) * -10000.0);
  } else {
    q = static_cast<float>(-1.0 / m);
  }
  const float d = static_cast<float>(c.y - static_cast<double>(q) * c.x);
  if (!(dabs(m - q) >= threshold)) return false;
  const float foot_x = static_cast<float>((static_cast<double>(d) - edge.intercept) / (m - q));
  const float foot_y = static_cast<float>(m * foot_x + edge.intercept);
  const double ex = static_cast<double>(c.x) - foot_x;
  const double ey = static_cast<double>(c.y) - foot_y;
  return dsqrt(ex * ex + ey * ey) < 1.2;
}

// A disc of a contact marker, kept inside the map window: the rows above
// the window that the disc may reach are put back afterwards. A marker
// centre lies within x 13..289 and y 225..439 and its radius is at most 6,
// so the disc can leave the window only across its top edge.
void drawMarkerDisc(Terminal& term, float cx, float cy, double radius, int colour) {
  constexpr int kMargin = 2;
  constexpr int kSide = 2 * (6 + kMargin) + 1;
  const int left = static_cast<int>(dfloor(cx - radius)) - kMargin;
  const int top = static_cast<int>(dfloor(cy - radius)) - kMargin;
  const int right = static_cast<int>(dfloor(cx + radius)) + kMargin;
  const int above_last = static_cast<int>(kMapWindowTop) - 1;
  std::array<std::array<uint8_t, kSide>, kSide> saved{};
  const int rows = (above_last >= top) ? above_last - top + 1 : 0;
  const int columns = right - left + 1;
  for (int r = 0; r < rows && r < kSide; ++r)
    for (int c = 0; c < columns && c < kSide; ++c)
      saved[r][c] = static_cast<uint8_t>(term.getPixel(left + c, top + r));

  term.drawCircle(cx, cy, radius, colour);
  term.floodFill(cx, cy, colour, colour);

  for (int r = 0; r < rows && r < kSide; ++r)
    for (int c = 0; c < columns && c < kSide; ++c) term.setPixel(left + c, top + r, saved[r][c]);
}

}  // namespace

void projectViewMesh(SimState& s, double p, ViewMesh& view_mesh) {
  const double h = s.view_heading;
  // The four directions are the same for every node.
  const double sin_ahead = dsin(h);
  const double cos_ahead = dcos(h);
  const double sin_side = dsin(h + 1.5707963);
  const double cos_side = dcos(h + 1.5707963);
  for (int a = 0; a < kViewMeshNodes; ++a) {
    const float lateral = static_cast<float>((10.0 - a) * p);
    for (int b = 0; b < kViewMeshNodes; ++b) {
      const float forward = static_cast<float>((b + 0.1) * p / 2.0);
      const float east_s = static_cast<float>(s.view_east + sin_ahead * forward + lateral * sin_side);
      const float north_s = static_cast<float>(s.view_north + cos_ahead * forward + lateral * cos_side);
      s.query_east = east_s;
      s.query_north = north_s;
      seafloorDepthAt(s);
      const float seafloor = s.query_depth;
      // Height of the seafloor below the vehicle, projected through the
      // image plane at distance p ahead (the horizon at y 339).
      float rise = static_cast<float>((static_cast<double>(seafloor) - s.depth) / 50.0);
      const float distance = static_cast<float>(dsqrt(static_cast<double>(forward) * forward + static_cast<double>(lateral) * lateral));
      float lateral_image = lateral;
      if (lateral != 0) {
        lateral_image = static_cast<float>(lateral - (forward - p) * lateral / forward);
      }
      if (rise != 0) {
        const float ray = static_cast<float>(dsqrt(p * p + static_cast<double>(lateral_image) * lateral_image));
        rise = static_cast<float>(static_cast<double>(ray) * rise / distance);
      }
      view_mesh.node[a][b].x = static_cast<float>(lateral_image * 45.0 * s.view_scale + 151.0);
      view_mesh.node[a][b].y = static_cast<float>(50.0 * rise + 339.0);
    }
  }
}

bool quadIsFillable(ViewPoint a, ViewPoint b, ViewPoint c, ViewPoint d) {
  float min_x = a.x;
  float max_x = a.x;
  float min_y = a.y;
  float max_y = a.y;
  for (const ViewPoint& p : {b, c, d}) {
    if (p.x < min_x) min_x = p.x;
    if (p.x > max_x) max_x = p.x;
    if (p.y < min_y) min_y = p.y;
    if (p.y > max_y) max_y = p.y;
  }
  // Diagonal one a-b and diagonal two c-d; a vertical one gets a huge slope.
  const double run_one = static_cast<double>(b.x) - a.x;
  const float slope_one = (run_one == 0) ? 1e20f : static_cast<float>((static_cast<double>(b.y) - a.y) / run_one);
  const float intercept_one = static_cast<float>(a.y - static_cast<double>(slope_one) * a.x);
  const double run_two = static_cast<double>(d.x) - c.x;
  const float slope_two = (run_two == 0) ? 1e20f : static_cast<float>((static_cast<double>(d.y) - c.y) / run_two);
  const float intercept_two = static_cast<float>(c.y - static_cast<double>(slope_two) * c.x);
  const double slope_difference = static_cast<double>(slope_two) - slope_one;
  if (slope_difference == 0) return false;
  // Where the diagonals cross; a quad folded over itself by the projection
  // has them crossing outside its box.
  const float ix = static_cast<float>((static_cast<double>(intercept_one) - intercept_two) / slope_difference);
  // On a vertical diagonal one the huge slope would turn the rounding of ix
  // into a wild height, so the height of the crossing comes from the other
  // diagonal there.
  const float iy = (run_one == 0) ? static_cast<float>(static_cast<double>(slope_two) * ix + intercept_two)
                                  : static_cast<float>(static_cast<double>(slope_one) * ix + intercept_one);
  return ix >= min_x && ix <= max_x && iy >= min_y && iy <= max_y;
}

void drawSeafloorView(Simulator& sim) {
  SimState& s = sim.state;
  Terminal& term = sim.term;
  s.view_east = s.east;
  s.view_north = s.north;
  s.view_heading = s.heading;
  if (s.fathometer_on * s.proximity_power == 0) return;

  const double p = s.proximity_power;
  s.view_scale = static_cast<float>(1.0 / p);
  term.fillBox(kMapWindowLeft, kMapWindowTop, kMapWindowRight, kMapWindowBottom, 0);

  ViewMesh view_mesh;
  projectViewMesh(s, p, view_mesh);

  // Contact markers: the row after which each is drawn, or -10.
  for (int i = 1; i <= 15; ++i) {
    std::array<float, 4>& view = s.contact_view[i];
    if (s.contact_detected[i] == 0) {
      view[1] = -10;
      continue;
    }
    const double beta = s.contact_relative_bearing[i];
    const double range = view[0];
    float rise = static_cast<float>((static_cast<double>(s.contact_depth[i]) - s.depth) / 50.0);
    const float w = static_cast<float>(dsin(beta) * p);
    const float ray = static_cast<float>(dsqrt(p * p + static_cast<double>(w) * w));
    rise = static_cast<float>(ray / range * rise);
    view[2] = static_cast<float>(w * 45.0 * s.view_scale + 151.0);
    view[3] = static_cast<float>(50.0 * rise + 339.0);
    view[1] = static_cast<float>(roundHalfEven(range * dcos(beta) * s.view_scale));
    // Written so that a NaN centre counts as outside.
    if (!(view[3] <= 439 && view[3] >= 225 && view[2] <= 289 && view[2] >= 13)) view[1] = -10;
  }

  // Back to front: the far rows first, so that nearer terrain hides them.
  for (int b = 19; b >= 0; --b) {
    for (int a = 0; a <= 19; ++a) {
      const ViewPoint p1 = view_mesh.node[a][b];
      const ViewPoint p2 = view_mesh.node[a + 1][b];
      const ViewPoint p3 = view_mesh.node[a + 1][b + 1];
      const ViewPoint p4 = view_mesh.node[a][b + 1];
      if (!insideWindow(p1) || !insideWindow(p2) || !insideWindow(p3) || !insideWindow(p4)) continue;

      const EdgeLine edges[4] = {edgeLine(p1, p2), edgeLine(p2, p3), edgeLine(p3, p4), edgeLine(p4, p1)};
      const ViewPoint centre{
          static_cast<float>((static_cast<double>(p1.x) + p2.x + p3.x + p4.x) / 4.0),
          static_cast<float>((static_cast<double>(p1.y) + p2.y + p3.y + p4.y) / 4.0)};
      // A quad thinner than a few pixels is only outlined.
      bool thin = false;
      for (int e = 0; e < 4 && !thin; ++e) thin = centreHugsEdge(edges[e], centre, e == 0 ? 0.001 : 0.0001);

      if (!thin) {
        term.drawLine(p1.x, p1.y, p2.x, p2.y, 1);
        term.drawLine(p2.x, p2.y, p3.x, p3.y, 1);
        term.drawLine(p3.x, p3.y, p4.x, p4.y, 1);
        term.drawLine(p4.x, p4.y, p1.x, p1.y, 1);
        if (term.getPixel(centre.x, centre.y) != 1 && quadIsFillable(p1, p3, p4, p2)) {
          // Painting 8 first makes the whole region one colour that is not
          // 0, so the fill with 0 reaches all of it.
          term.setPixel(centre.x, centre.y, 8);
          term.floodFill(centre.x, centre.y, 8, 1);
          term.floodFill(centre.x, centre.y, 0, 1);
        }
      }
      // The near edge in blue, the others in dark grey.
      term.drawLine(p1.x, p1.y, p2.x, p2.y, 1);
      term.drawLine(p2.x, p2.y, p3.x, p3.y, 8);
      term.drawLine(p3.x, p3.y, p4.x, p4.y, 8);
      term.drawLine(p4.x, p4.y, p1.x, p1.y, 8);
    }

    for (int i = 1; i <= 15; ++i) {
      const std::array<float, 4>& view = s.contact_view[i];
      if (view[1] != b) continue;
      const double radius = 4.0 / (dabs(view[0]) + 1.0) + 2.0;
      drawMarkerDisc(term, view[2], view[3], radius, s.contact_colour[i]);
    }
  }
}

}  // namespace bathysim
