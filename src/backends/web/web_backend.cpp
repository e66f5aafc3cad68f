// The web page's terminal backend.
#include "backends/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <utility>

#include "backends/web/web_keys.h"
#include "platform/keys/cp437.h"

namespace bathysim {

namespace {

// The page draws the frame (640 x 480 colour indices at `pixels`) at its
// next animation frame; a newer frame before then replaces it.
EM_JS(void, page_show_frame, (const uint8_t* pixels), {
  if (Module.bathysimShowFrame) Module.bathysimShowFrame(pixels);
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

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void* user) {
  auto* backend = static_cast<WebBackend*>(user);
  return backend->keyDown(event->key, event->code, event->shiftKey, event->ctrlKey, event->altKey)
             ? EM_TRUE
             : EM_FALSE;
}

}  // namespace

WebBackend::WebBackend(const char* target, std::function<void(std::string key)> on_key)
    : target_(target), on_key_(std::move(on_key)) {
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
      if (on_key_) on_key_(press.key);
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

double WebBackend::clockSeconds() { return page_local_seconds(); }

double WebBackend::steadySeconds() { return emscripten_get_now() / 1000.0; }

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
