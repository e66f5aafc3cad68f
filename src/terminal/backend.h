// TerminalBackend: what a platform supplies to the Terminal device.
//
// The Terminal draws into its own 640 x 480 indexed framebuffer and keeps the
// text grid; a backend only delivers keys and the clock and shows the frame.
// Two backends exist: the SDL2 window and the scripted headless runner.
#pragma once

#include <cstdint>
#include <string>

namespace bathysim {

class FrameBuffer;

class TerminalBackend {
 public:
  virtual ~TerminalBackend() = default;

  // The framebuffer to show; called once when the Terminal is built.
  virtual void attach(const FrameBuffer& frame) { (void)frame; }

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
};

}  // namespace bathysim
