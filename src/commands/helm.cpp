// Helm commands.
// (placeholder bodies until this part is built)
#include "commands/commands.h"

namespace bathysim {
void all_stop(Simulator& sim) { (void)sim; }
void side_pods_full(Simulator& sim) { (void)sim; }
void left_pod_up(Simulator& sim) { (void)sim; }
void centre_pod_up(Simulator& sim) { (void)sim; }
void right_pod_up(Simulator& sim) { (void)sim; }
void left_pod_stop(Simulator& sim) { (void)sim; }
void centre_pod_stop(Simulator& sim) { (void)sim; }
void right_pod_stop(Simulator& sim) { (void)sim; }
void left_pod_down(Simulator& sim) { (void)sim; }
void centre_pod_down(Simulator& sim) { (void)sim; }
void right_pod_down(Simulator& sim) { (void)sim; }
void left_pod_reverse(Simulator& sim) { (void)sim; }
void centre_pod_reverse(Simulator& sim) { (void)sim; }
void right_pod_reverse(Simulator& sim) { (void)sim; }
void side_pods_ahead(Simulator& sim) { (void)sim; }
void side_pods_astern(Simulator& sim) { (void)sim; }
void bow_plane_inc(Simulator& sim) { (void)sim; }
void bow_plane_dec(Simulator& sim) { (void)sim; }
void stern_plane_inc(Simulator& sim) { (void)sim; }
void stern_plane_dec(Simulator& sim) { (void)sim; }
void planes_opposed_inc(Simulator& sim) { (void)sim; }
void planes_opposed_dec(Simulator& sim) { (void)sim; }
void planes_zero(Simulator& sim) { (void)sim; }
void rudder_inc(Simulator& sim) { (void)sim; }
void rudder_dec(Simulator& sim) { (void)sim; }
void rudder_fine_inc(Simulator& sim) { (void)sim; }
void rudder_zero(Simulator& sim) { (void)sim; }
void fore_pump_up(Simulator& sim) { (void)sim; }
void fore_pump_down(Simulator& sim) { (void)sim; }
void aft_pump_up(Simulator& sim) { (void)sim; }
void aft_pump_down(Simulator& sim) { (void)sim; }
void both_pumps_up(Simulator& sim) { (void)sim; }
void both_pumps_down(Simulator& sim) { (void)sim; }
void fore_pump_stop(Simulator& sim) { (void)sim; }
void aft_pump_stop(Simulator& sim) { (void)sim; }
void auto_trim_toggle(Simulator& sim) { (void)sim; }

}  // namespace bathysim
