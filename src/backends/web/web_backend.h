// WebBackend: the terminal backend of the web page (emscripten). The frame
// goes to the page's canvas, which draws it once per browser frame when it
// changed; key events on the canvas become PC keys (backends/web/web_keys.h);
// the clock is the browser's local time of day. Waiting gives the browser
// back its thread (the page is built with ASYNCIFY): the idle wait sleeps
// until the next quarter second or the next key, and a fast run hands the
// thread over for a moment every few milliseconds (or, paced, between its
// steps). The status and passing notes go into the page's title.
//
//   keys        key events on the canvas as PC keys (web_keys.h)
//   clock       the browser's local time of day
//   pacing      waits that give the browser its thread back
//   title       the page's title
//   screenshots PrtSc: the page's screenshot (a download)
//   full screen Alt+Enter: the page's full screen
// Uses the platform layer and emscripten's HTML5 API.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/frame_buffer.h"

namespace bathysim {

class WebBackend : public TerminalBackend {
 public:
  // Listens to the keys of the page element `target` ("#canvas").
  explicit WebBackend(const char* target);
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  void attach(const FrameBuffer& frame) override;
  std::string pollKey() override;
  std::string waitKey() override;
  double clockSeconds() override;
  void idle() override;
  double steadySeconds() override;
  void waitUntil(double deadline) override;
  void setStatus(std::string_view text) override;
  void notify(std::string_view text) override;

  // A key event of the page; true when the browser's own action for it is
  // to be prevented.
  bool keyDown(const char* key, const char* code, bool shift, bool ctrl, bool alt);

  // Puts `key` behind the keys already waiting, as if pressed.
  void type(const std::string& key) { keys_.push_back(key); }

  // Hands the page the frame on show now, changed or not.
  void showNow();

 private:
  // Gives the page the frame if it changed since the last one it got.
  void showIfChanged();

  const char* target_;
  const FrameBuffer* frame_ = nullptr;
  ScreenPixels shown_ = ScreenPixels(kScreenWidth * kScreenHeight);
  bool shown_once_ = false;
  std::deque<std::string> keys_;
  double last_yield_ms_ = 0;
};

}  // namespace bathysim
