// The usage text that `bathysim --help` prints before the key card.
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

)";

}  // namespace bathysim
