// The usage text and key reference card that `bathysim --help` prints.
#pragma once

#include <string_view>

namespace bathysim {

inline constexpr std::string_view kUsageLine = "usage: bathysim [--help]\n";

inline constexpr std::string_view kHelpText = R"(usage: bathysim [--help]

Real-time simulator of a small battery-powered deep-diving research
submersible. At "input file:" type the name of a scenario (Enter alone opens
the default sea, "setup"); NAME.sub is looked up in the current folder, then
in the installed data folder. The simulation runs in real time, one step
every quarter second.

Keys

Helm
  F1 F2 F3 F4          left pod: power up, stop, down, reverse
  F5 F6/d F7/u F8      centre pod: power up, stop, down, reverse
  F9 F10/g F11/l F12   right pod: power up, stop, down, reverse
  Enter                side pods full ahead
  + or Alt+F6          side pods one step ahead
  - or Alt+X, Alt+F5   side pods one step astern
  Backspace            all stop
  Home / End           bow plane -1 / +1 degree
  PgUp / PgDn          stern plane -1 / +1 degree
  Up / Down            planes opposed: bow -1, stern +1 / bow +1, stern -1
  Del                  both planes to 0
  Left / Right         rudder -1 / +1 degree
  Ins or Shift+F1      rudder to 0

Trim
  1 / 5                fore trim pump rate +1 / -1
  2 / 6                aft trim pump rate +1 / -1
  Alt+N / Alt+M        fore / aft trim pump rate +1
  3 / 4                fore / aft trim pump stop
  Alt+V                both trim pumps +1
  e                    automatic trim on/off

Sensors
  a                    active sonar on/off
  s                    passive sonar on/off
  f or t               fathometer on/off
  [ or Shift+F8        proximity sonar power down
  ] or Shift+F10       proximity sonar power up
  Tab or Alt+F9        next detected contact
  U V W X Y Z          take a sample (also Shift+F2..F7, Ctrl+F1..F9)

Map
  m                    show the map
  o                    show the seafloor view
  z                    map centred on the vehicle / fixed
  i / j                map zoom in / out
  k                    map zoom 50 / back to 6
  p, \, / or Shift+F9  bearing line at the cursor bearing
  , r or Alt+Z         cursor bearing -1 degree
  . or Alt+C           cursor bearing +1 degree

Display
  q or Alt+F10         depth profile strip 300 m shallower
  w                    depth profile strip 300 m deeper
  v / c or n           sonar ping every 1, 4 or 20 steps: next / previous
  *                    speed readout: along the path / horizontal

Program
  space                fast run (any key returns to real time)
  x                    pause (any key continues)
  =                    save the situation as a scenario ("output file:")
  Esc                  quit (nothing is saved)

Window
  Alt+Enter            full screen on/off
  PrtSc                save a screenshot bathysim-DATE-TIME.png here
)";

}  // namespace bathysim
