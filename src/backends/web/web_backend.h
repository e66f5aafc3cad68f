// WebBackend: the terminal backend of the web page (emscripten). The frame
// goes to the page's canvas, which draws it once per browser frame when it
// changed; key events on the canvas become PC keys (backends/web/web_keys.h),
// handed to the page's loop as they come; the clock is the browser's local
// time of day. Nothing here waits: the page's loop runs on the browser's
// timers. The status and passing notes go into the page's title.
//
//   keys        key events on the canvas as PC keys (web_keys.h), to `on_key`
//   clock       the browser's local time of day
//   waiting     none (the page's loop sets the browser's timers)
//   title       the page's title
//   screenshots PrtSc: the page's screenshot (a download)
//   full screen Alt+Enter: the page's full screen
// Uses the platform layer and emscripten's HTML5 API.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/frame_buffer.h"

namespace bathysim {

class WebBackend : public TerminalBackend {
 public:
  // Listens to the keys of the page element `target` ("#canvas"), each
  // translated key handed to `on_key`.
  WebBackend(const char* target, std::function<void(std::string key)> on_key);
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  void attach(const FrameBuffer& frame) override;
  double clockSeconds() override;
  double steadySeconds() override;
  void setStatus(std::string_view text) override;
  void notify(std::string_view text) override;

  // A key event of the page; true when the browser's own action for it is
  // to be prevented.
  bool keyDown(const char* key, const char* code, bool shift, bool ctrl, bool alt);

  // Hands the page the frame on show now, changed or not.
  void showNow();
  // Gives the page the frame if it changed since the last one it got.
  void showIfChanged();

 private:
  const char* target_;
  const FrameBuffer* frame_ = nullptr;
  ScreenPixels shown_ = ScreenPixels(kScreenWidth * kScreenHeight);
  bool shown_once_ = false;
  std::function<void(std::string key)> on_key_;
};

}  // namespace bathysim
