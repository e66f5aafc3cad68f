// TerminalBackend: what a platform supplies to the Terminal device.
//
// The Terminal draws into its own 640 x 480 indexed framebuffer and keeps the
// text grid; a backend only delivers keys and the clock and shows the frame.
// The backends live in src/backends, one folder each: headless (a key script
// and the virtual clock: the runner, the page's virtual run), replay (a
// recording played over a live backend until a key takes over), sdl (the
// window) and web (the page's canvas).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

namespace bathysim {

class FrameBuffer;

class TerminalBackend {
 public:
  virtual ~TerminalBackend() = default;

  // The framebuffer to show; called once when the Terminal is built.
  virtual void attach(const FrameBuffer& frame) { (void)frame; }

  // The simulator's count of completed steps, handed over once the session
  // has made its simulator: a scripted keyboard releases its keys by it.
  virtual void followSteps(const int64_t* steps_completed) { (void)steps_completed; }

  // "" if no key is waiting, one character, or character 0 followed by the
  // PC extended key code. Never blocks.
  virtual std::string pollKey() = 0;

  // Blocks until one key arrives and returns it as pollKey would. May end the
  // program (throws InputEnded) when no key can ever come.
  virtual std::string waitKey() = 0;

  // Seconds since midnight (full precision; the Terminal rounds to hundredths).
  virtual double clockSeconds() = 0;

  // The main cycle has nothing to do until the clock enters the next quarter
  // second or a key arrives: a window backend sleeps here, in its event wait,
  // and shows the frame if it changed.
  virtual void idle() {}

  // Seconds on a clock that only moves forward (it paces the fast run).
  virtual double steadySeconds() {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  // Waits until steadySeconds() reaches `deadline` or a key arrives,
  // whichever comes first; a window shows the frame meanwhile. This plain
  // form just sleeps.
  virtual void waitUntil(double deadline) {
    const double left = deadline - steadySeconds();
    if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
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
