// The projection of grid positions onto the map window.
#include "panel/map/map_window.h"

namespace bathysim {

MapPoint mapProject(const SimState& s, double north, double east) {
  MapPoint p;
  if (s.map_centred == 0) {
    p.x = static_cast<float>(3.0 * east);
    p.y = static_cast<float>(450.0 - 2.23 * north);
  } else {
    p.x = static_cast<float>((east - s.map_centre_east) * s.map_zoom + 151.0);
    p.y = static_cast<float>(340.0 - (north - s.map_centre_north) * 0.743333 * s.map_zoom);
  }
  return p;
}

}  // namespace bathysim
