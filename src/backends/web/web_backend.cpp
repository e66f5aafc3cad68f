// The web page's terminal backend.
#include "backends/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "backends/web/web_keys.h"
#include "platform/keys/cp437.h"

namespace bathysim {

namespace {

// The page draws the frame (640 x 480 colour indices at `pixels`) at its
// next animation frame; a newer frame before then replaces it.
EM_JS(void, page_show_frame, (const uint8_t* pixels), {
  if (Module.bathysimShowFrame) Module.bathysimShowFrame(pixels);
});

// Sleeps up to `milliseconds`, less when a key arrives.
EM_ASYNC_JS(void, page_wait, (int milliseconds), {
  await new Promise(resolve => {
    const timer = setTimeout(resolve, milliseconds);
    Module.bathysimWake = () => { clearTimeout(timer); resolve(); };
  });
  Module.bathysimWake = null;
});

// Lets the browser handle its events and draw, and comes straight back
// (a message to itself: no timer's minimum delay).
EM_ASYNC_JS(void, page_yield, (), {
  await new Promise(resolve => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(0);
  });
});

EM_JS(void, page_wake, (), {
  if (Module.bathysimWake) Module.bathysimWake();
});

EM_JS(void, page_screenshot, (), {
  if (Module.bathysimScreenshot) Module.bathysimScreenshot();
});

EM_JS(void, page_toggle_fullscreen, (), {
  if (Module.bathysimToggleFullscreen) Module.bathysimToggleFullscreen();
});

EM_JS(void, page_status, (const char* text, int passing), {
  if (Module.bathysimStatus) Module.bathysimStatus(UTF8ToString(text), passing !== 0);
});

EM_JS(double, page_local_seconds, (), {
  const now = new Date();
  return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() +
         now.getMilliseconds() / 1000;
});

// A fast run gives the browser its thread back this often.
constexpr double kYieldIntervalMs = 12.0;
// Keys not yet taken beyond this many are dropped, as a PC keyboard buffer does.
constexpr size_t kKeyQueueSize = 256;

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void* user) {
  auto* backend = static_cast<WebBackend*>(user);
  return backend->keyDown(event->key, event->code, event->shiftKey, event->ctrlKey, event->altKey)
             ? EM_TRUE
             : EM_FALSE;
}

}  // namespace

WebBackend::WebBackend(const char* target) : target_(target) {
  emscripten_set_keydown_callback(target_, this, EM_TRUE, onKeyDown);
}

WebBackend::~WebBackend() { emscripten_set_keydown_callback(target_, nullptr, EM_TRUE, nullptr); }

void WebBackend::attach(const FrameBuffer& frame) {
  frame_ = &frame;
  frame.dirty = true;
}

bool WebBackend::keyDown(const char* key, const char* code, bool shift, bool ctrl, bool alt) {
  const KeyPress press = translateWebKeyDown(key, code, {shift, ctrl, alt});
  switch (press.action) {
    case KeyAction::kKey:
      if (keys_.size() < kKeyQueueSize) keys_.push_back(press.key);
      page_wake();
      break;
    case KeyAction::kScreenshot:
      page_screenshot();
      break;
    case KeyAction::kToggleFullscreen:
      page_toggle_fullscreen();
      break;
    case KeyAction::kNone:
      break;
  }
  // While the canvas has the focus every key is the simulator's: no reload
  // on F5, no help on F1, no focus change on Tab, no going back on
  // Backspace.
  return true;
}

std::string WebBackend::pollKey() {
  const double now = emscripten_get_now();
  if (keys_.empty() && now - last_yield_ms_ >= kYieldIntervalMs) {
    showIfChanged();
    page_yield();
    last_yield_ms_ = emscripten_get_now();
  }
  if (keys_.empty()) return "";
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

std::string WebBackend::waitKey() {
  for (;;) {
    showIfChanged();
    if (!keys_.empty()) {
      std::string key = std::move(keys_.front());
      keys_.pop_front();
      return key;
    }
    page_wait(1000);
    last_yield_ms_ = emscripten_get_now();
  }
}

void WebBackend::idle() {
  showIfChanged();
  const double quarter_at_start = std::floor(clockSeconds() * 4.0);
  for (;;) {
    if (!keys_.empty()) return;
    const double now = clockSeconds();
    const double quarter = std::floor(now * 4.0);
    // Any change of the quarter-second count ends the wait, the fall back
    // to 0 at midnight included.
    if (quarter != quarter_at_start) return;
    const double until_next_quarter = (quarter + 1.0) / 4.0 - now;
    const int wait = std::max(1, static_cast<int>(std::ceil(std::clamp(until_next_quarter, 0.0, 0.25) * 1000.0)));
    page_wait(wait);
    last_yield_ms_ = emscripten_get_now();
  }
}

double WebBackend::clockSeconds() { return page_local_seconds(); }

double WebBackend::steadySeconds() { return emscripten_get_now() / 1000.0; }

void WebBackend::waitUntil(double deadline) {
  showIfChanged();
  for (;;) {
    if (!keys_.empty()) return;
    const double left_ms = (deadline - steadySeconds()) * 1000.0;
    if (left_ms <= 0) return;
    // A browser's timers wait at least about 4 ms once they follow one
    // another, and handing the thread over can take as long: a short wait
    // is spent here, and the thread handed over only as often as a fast
    // run does.
    if (left_ms > 5.0) {
      page_wait(static_cast<int>(left_ms) - 1);
      last_yield_ms_ = emscripten_get_now();
    } else if (emscripten_get_now() - last_yield_ms_ >= kYieldIntervalMs) {
      showIfChanged();
      page_yield();
      last_yield_ms_ = emscripten_get_now();
    }
  }
}

// The status is code page 437, as printed on the screen; the page takes UTF-8.
void WebBackend::setStatus(std::string_view text) { page_status(cp437TextToUtf8(text).c_str(), 0); }

void WebBackend::notify(std::string_view text) { page_status(cp437TextToUtf8(text).c_str(), 1); }

void WebBackend::showIfChanged() {
  if (frame_ == nullptr || !frame_->dirty) return;
  frame_->dirty = false;
  // Readouts are reprinted every step whether or not they changed; a frame
  // equal to the one on show is not handed over again.
  if (shown_once_ && shown_ == frame_->pixels) return;
  showNow();
}

void WebBackend::showNow() {
  if (frame_ == nullptr) return;
  shown_ = frame_->pixels;
  shown_once_ = true;
  page_show_frame(shown_.data());
}

}  // namespace bathysim
