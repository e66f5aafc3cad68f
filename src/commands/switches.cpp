// Sensor and display switches.
// (placeholder bodies until this part is built)
#include "commands/commands.h"

namespace bathysim {
void active_sonar_toggle(Simulator& sim) { (void)sim; }
void passive_sonar_toggle(Simulator& sim) { (void)sim; }
void fathometer_toggle(Simulator& sim) { (void)sim; }
void proximity_power_down(Simulator& sim) { (void)sim; }
void proximity_power_up(Simulator& sim) { (void)sim; }
void cursor_left(Simulator& sim) { (void)sim; }
void cursor_right(Simulator& sim) { (void)sim; }
void moveCursorMark(Simulator& sim, int d) { (void)sim; (void)d; }
void profile_scroll_up(Simulator& sim) { (void)sim; }
void profile_scroll_down(Simulator& sim) { (void)sim; }
void plot_interval_next(Simulator& sim) { (void)sim; }
void plot_interval_previous(Simulator& sim) { (void)sim; }
void speed_display_toggle(Simulator& sim) { (void)sim; }
void next_contact(Simulator& sim) { (void)sim; }
void take_sample(Simulator& sim, char letter) { (void)sim; (void)letter; }

}  // namespace bathysim
