// When the display goes away under the window (the X server ended, a remote
// session dropped), the X library ends the program from inside whichever
// call of SDL's noticed it, without returning to it. watchForLostDisplay
// has it tell `on_lost` first (the window's loop ends the dive there, as
// closing the window does) and then end the program with status 0. The X
// library is SDL's own, found among the libraries already loaded; without
// it (another video driver) nothing is watched.
#pragma once

#include <functional>

namespace bathysim {

void watchForLostDisplay(std::function<void()> on_lost);

}  // namespace bathysim
