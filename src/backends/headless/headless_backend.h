// HeadlessBackend: the terminal backend of a run without a screen (the
// runner, the library, the page's virtual run, the tests). It shows nothing
// and has no title; such runs keep the virtual clock, which the session
// keeps, and their keys come from a schedule.
//
//   keys        none of its own (the session's schedule)
//   clock       none of its own (the session's virtual clock)
//   title       none: the status and passing notes are dropped
//   screenshots none of its own (the runner writes --screenshot and --frames)
//   full screen none
// Uses the platform layer alone.
#pragma once

#include "platform/backend.h"

namespace bathysim {

class HeadlessBackend : public TerminalBackend {};

}  // namespace bathysim
