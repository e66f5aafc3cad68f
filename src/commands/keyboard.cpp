// Key decoding.
// (placeholder bodies until this part is built)
#include "commands/commands.h"

namespace bathysim {
void handleKeyboard(Simulator& sim) { (void)sim; }
void pause(Simulator& sim) { (void)sim; }
void run_fast(Simulator& sim) { (void)sim; }
void quit(Simulator& sim) { (void)sim; }
void save_scenario(Simulator& sim) { (void)sim; }

}  // namespace bathysim
