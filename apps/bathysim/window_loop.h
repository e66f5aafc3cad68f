// The window's loop: the program owns it and steps the session. Each turn
// takes the window's events (its keys go to the session), lets the session
// advance for at most a frame's time, shows the frame and the title, and
// sleeps in the event wait for as long as the session has nothing to do.
// Closing the window, or the display going away, ends the run as the end of
// all input does.
#pragma once

#include "backends/sdl/lost_display.h"
#include "backends/sdl/sdl_backend.h"
#include "session/session.h"

namespace bathysim {

// Runs the session in the window until the program ends; its exit status.
inline int runWindowLoop(SdlBackend& window, Session& session) {
  // A fast run gives the window its events and a frame this often.
  constexpr double kFrameSeconds = 1.0 / 60.0;
  // A display gone away ends the dive as closing the window does.
  watchForLostDisplay([&session] { session.close(); });
  for (;;) {
    window.pumpEvents();
    while (auto key = window.takeKey()) session.press(std::move(*key));
    if (window.closed()) {
      session.close();
      return session.status();
    }
    const Advance done = session.advance(Session::kNoStepLimit, window.steadySeconds() + kFrameSeconds);
    window.show();
    switch (done.state) {
      case Advance::State::kEnded: return done.status;
      case Advance::State::kStepped: break;
      case Advance::State::kWaitingUntil: window.waitForEvents(done.until); break;
      case Advance::State::kWaitingForKey: window.waitForEvents(window.steadySeconds() + 1.0); break;
    }
  }
}

}  // namespace bathysim
