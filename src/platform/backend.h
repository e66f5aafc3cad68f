// TerminalBackend: what a platform supplies to the Terminal device.
//
// The Terminal draws into its own 640 x 480 indexed framebuffer and keeps the
// text grid; a backend shows the frame, reads its clocks and puts the
// program's state where the operator sees it (a window's title). Keys are
// not the backend's business here: each program translates its own events
// and feeds them to the session, which it steps in its own loop. The
// backends live in src/backends, one folder each: headless (no screen: the
// runner, the library, the page's virtual run), sdl (the window) and web
// (the page's canvas).
#pragma once

#include <chrono>
#include <string_view>

namespace bathysim {

class FrameBuffer;

class TerminalBackend {
 public:
  virtual ~TerminalBackend() = default;

  // The framebuffer to show; called once when the Terminal is built.
  virtual void attach(const FrameBuffer& frame) { (void)frame; }

  // Seconds since midnight (full precision; the Terminal rounds to
  // hundredths). Read by the quarter-second gate on the wall clock only.
  virtual double clockSeconds() { return 0; }

  // Seconds on a clock that only moves forward (it paces the fast run and
  // the replay).
  virtual double steadySeconds() {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  // What the program is doing, for the operator, outside the panel:
  // "paused", "fast run", or "" when it simply runs. A window shows it in
  // its title; the headless backend ignores it.
  virtual void setStatus(std::string_view text) { (void)text; }

  // A passing confirmation ("saved mysave.sub"), shown for a few seconds
  // where the status is shown; a later status replaces it.
  virtual void notify(std::string_view text) { (void)text; }
};

}  // namespace bathysim
