// Map and view commands.
// (placeholder bodies until this part is built)
#include "commands/commands.h"

namespace bathysim {
void show_map(Simulator& sim) { (void)sim; }
void map_centre_toggle(Simulator& sim) { (void)sim; }
void map_zoom_in(Simulator& sim) { (void)sim; }
void map_zoom_out(Simulator& sim) { (void)sim; }
void map_zoom_switch(Simulator& sim) { (void)sim; }
void bearing_line(Simulator& sim) { (void)sim; }
void show_seafloor_view(Simulator& sim) { (void)sim; }

}  // namespace bathysim
