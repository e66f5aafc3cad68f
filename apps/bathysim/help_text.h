// The usage text that `bathysim --help` prints before the key card.
#pragma once

#include <string_view>

namespace bathysim {

// Holds the window program's two fixed texts, which main.cpp picks between. The short one goes to
// standard error after the parser's own message when the command line is refused, with status 2;
// the long one goes to standard output for --help, with the key card right behind it. Both are
// written by size and carry their own line ends.
inline constexpr std::string_view kUsageLine =
    "usage: bathysim [--pace N] [--record FILE.keys] [--trace FILE.jsonl]\n"
    "                [--replay FILE.keys [--speed X] [--at N]] [--mute]\n"
    "                [--volume 0..100] [--user-folder]\n"
    "       bathysim --help | --version\n";

// Opens with the same synopsis as kUsageLine, typed out again, so a changed option has to be
// edited in both and in parseWindowOptions. The figures are plain text as well: the default of 400
// does not follow kDefaultFastRunPace, and "100 times" is 400 steps at a quarter second each, 100
// seconds of dive per second. The blank last line sets the key card apart.
inline constexpr std::string_view kHelpText =
    R"(usage: bathysim [--pace N] [--record FILE.keys] [--trace FILE.jsonl]
                [--replay FILE.keys [--speed X] [--at N]] [--mute]
                [--volume 0..100] [--user-folder]
       bathysim --help | --version

Real-time simulator of a small battery-powered deep-diving research
submersible. At "input file:" type the name of a scenario (Enter alone opens
the default sea, "setup"); NAME.sub is looked up in the current folder, then
in the installed data folder. The simulation runs in real time, one step
every quarter second.

Options
  --pace N             fast run (space) at N steps per second of wall time;
                       default 400 (100 times real time), 0 as fast as the
                       machine goes
  --record FILE.keys   write every key of the session, with the step it came
                       at, as a key script (bathysim-run --replay plays it)
  --trace FILE.jsonl   write the state after every step, as bathysim-run does
  --replay FILE.keys   watch a recording in the window; any key takes over
  --speed X            replay X times as fast as real time (default 1)
  --at N               watch the replay from step N on: the steps before it
                       run at once (bathysim-run --replay FILE.keys --steps N
                       stops there)
  --mute               no sound (by default the passive sonar steered to the
                       bearing cursor, the active sonar's pings and echoes and
                       the hull's own sounds play on the audio device)
  --volume N           sound volume 0..100 (default 100)
  --user-folder        work in the user's own folder, $XDG_DATA_HOME/bathysim
                       (~/.local/share/bathysim), made when missing, instead
                       of the current one: the scenarios, saves, recordings,
                       traces and screenshots named without a folder are read
                       and written there (the menu entry starts so)
  --help               this text and the key card
  --version            the version of bathysim

)";

}  // namespace bathysim
