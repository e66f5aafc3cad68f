// SdlBackend: the terminal backend of the interactive program, an SDL2
// window showing the 640 x 480 frame at the largest whole-number scale that
// fits (letterboxed when resized or full screen), with the keyboard of a PC
// and the local wall clock.
//
//   keys        SDL key and text events as PC keys (sdl_keys.h)
//   clock       the local time of day
//   waiting     SDL's event wait (waitForEvents), for the window's loop
//   title       the status and passing notes ("bathysim - paused")
//   screenshots PrtSc: a PNG in the current folder
//   full screen Alt+Enter
// Uses the platform layer and SDL2.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/frame_buffer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace bathysim {

class SdlBackend : public TerminalBackend {
 public:
  // Makes sure there is a display to open the window on (throws RunFailure
  // saying there is none); the window itself opens when the Terminal is
  // attached, once the session's files are open, and throws RunFailure
  // naming SDL's reason when it cannot.
  SdlBackend();
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  void attach(const FrameBuffer& frame) override;
  double clockSeconds() override;
  double steadySeconds() override;
  // Shown in the window's title: "bathysim - paused".
  void setStatus(std::string_view text) override;
  void notify(std::string_view text) override;

  // Closes the window (also done by the destructor); afterwards the backend
  // delivers no keys.
  void close();

  // --- for the window's loop ---
  // Handles every waiting event without blocking: keys queue up, PrtSc and
  // Alt+Enter are done at once, closing the window is noted.
  void pumpEvents();
  // The oldest key not yet taken (one or two bytes, as PC keys are).
  std::optional<std::string> takeKey();
  // Whether the operator closed the window.
  bool closed() const { return closed_; }
  // Shows the frame if it changed and is due, and the title.
  void show();
  // Waits, showing the frame meanwhile, until the steady clock reaches
  // `deadline`, a key arrives or the window is closed.
  void waitForEvents(double deadline);

 private:
  using Clock = std::chrono::steady_clock;

  // Opens the window, its renderer and texture at the largest whole scale
  // that fits the display.
  void openWindow();
  void handleEvent(const SDL_Event& event);
  // Shows the frame if it changed (or the window needs it) and the last
  // showing is at least a sixtieth of a second ago.
  void presentIfDue();
  void present();
  // Milliseconds until presentIfDue would show a waiting change (-1: none).
  int millisecondsUntilPresentDue() const;
  // Waits at most `milliseconds` for an event and handles it and any others.
  void waitForEventsFor(int milliseconds);
  void takeScreenshot();
  // Sets the title from the status, or the notice while it lasts.
  void updateTitle();
  // Milliseconds until the notice in the title ends (-1: none).
  int millisecondsUntilNoticeEnds() const;
  void toggleFullscreen();

  // Keys waiting to be read, oldest first (one or two bytes each).
  struct QueuedKey {
    char bytes[2];
    uint8_t length;
  };
  void queueKey(const std::string& key);
  bool hasKey() const { return key_count_ > 0; }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  const FrameBuffer* frame_ = nullptr;
  // The pixels last copied into the texture.
  ScreenPixels shown_ = ScreenPixels(kScreenWidth * kScreenHeight);

  static constexpr int kKeyQueueSize = 256;
  QueuedKey keys_[kKeyQueueSize] = {};
  int key_head_ = 0;
  int key_count_ = 0;

  bool closed_ = false;           // the operator closed the window
  bool drop_text_ = false;        // the last key press was complete without its text
  bool needs_present_ = true;     // the window lost its picture (exposed, resized)
  Clock::time_point last_present_{};

  static constexpr auto kNoticeTime = std::chrono::seconds(4);
  std::string status_;
  std::string notice_;
  Clock::time_point notice_until_{};
  bool title_changed_ = false;

  // The local clock: UTC offset of the current minute, refreshed at every
  // whole minute so that a change of daylight saving time is followed.
  int64_t utc_offset_seconds_ = 0;
  int64_t offset_minute_ = INT64_MIN;
};

}  // namespace bathysim
