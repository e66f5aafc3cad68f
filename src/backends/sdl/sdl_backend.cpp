// The SDL2 window: the frame shown through a streaming texture, the keyboard
// translated into PC keys, the local wall clock, and the event wait the
// window's loop sleeps in while the simulator has nothing to do.
#include "backends/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "backends/sdl/sdl_keys.h"
#include "platform/device_failure.h"
#include "platform/frame_buffer.h"
#include "platform/image/png_writer.h"
#include "platform/keys/cp437.h"
#include "platform/math/numeric.h"

namespace bathysim {

namespace {

// The frame is shown at most this often; between showings the simulator
// runs on (fast run is not held back by the display).
constexpr auto kPresentInterval = std::chrono::microseconds(16667);
// Opaque ARGB of every colour index; indices above 15 never occur and show
// as black.
const std::array<uint32_t, 256>& argbPalette() {
  static const std::array<uint32_t, 256> palette = [] {
    std::array<uint32_t, 256> p{};
    p.fill(0xFF000000u);
    for (size_t i = 0; i < kVgaPalette.size(); ++i) p[i] = 0xFF000000u | kVgaPalette[i];
    return p;
  }();
  return palette;
}

std::string sdlReason() {
  const char* reason = SDL_GetError();
  return (reason != nullptr && *reason != '\0') ? reason : "unknown reason";
}

// Whether `renderer` draws with OpenGL on a software rasterizer.
bool rendersThroughSoftwareOpenGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
  if (std::string_view(info.name).substr(0, 6) != "opengl") return false;
  if (SDL_GL_GetCurrentContext() == nullptr) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = get_string(kGlRenderer);
  if (name == nullptr) return false;
  const std::string_view rasterizer(reinterpret_cast<const char*>(name));
  for (const std::string_view software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (rasterizer.find(software) != std::string_view::npos) return true;
  }
  return false;
}

// Whether the machine has a graphics device that OpenGL could draw with
// (a kernel graphics device, the vendor's own driver, WSL's). Without one,
// OpenGL can only be a software rasterizer, and finding that out by making
// its renderer costs about 50 ms of loading and setting up before the
// window can show anything. Elsewhere than on Linux the renderer is made
// and looked at.
bool mayHaveGraphicsDevice() {
#ifdef __linux__
  std::error_code error;
  for (const char* device : {"/dev/dri", "/dev/nvidiactl", "/dev/dxg"}) {
    if (std::filesystem::exists(device, error)) return true;
  }
  return false;
#else
  return true;
#endif
}

// A screenshot name from the local date and time, not yet taken in the
// current folder.
std::string screenshotName() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[64];
  if (std::strftime(stamp, sizeof stamp, "bathysim-%Y-%m-%d-%H%M%S", &local) == 0)
    std::snprintf(stamp, sizeof stamp, "bathysim-screen");
  std::error_code ec;
  std::string name = std::string(stamp) + ".png";
  for (int n = 2; std::filesystem::exists(name, ec) && n < 100; ++n)
    name = std::string(stamp) + "-" + std::to_string(n) + ".png";
  return name;
}

bool isSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Without a display SDL falls back to drivers that show nothing (or waits
// for a console it cannot have); the operator is told at once instead.
RunFailure noDisplay() {
  return RunFailure("no display; use a graphical session, or bathysim-run for headless runs");
}

// The window title: the program's name, then the status text (code page
// 437, as printed on the screen) in UTF-8.
std::string titleWith(std::string_view status) {
  const std::string title = "bathysim";
  if (status.empty()) return title;
  return title + " - " + cp437TextToUtf8(status);
}

}  // namespace

SdlBackend::SdlBackend() {
  // Crisp pixels, and no waiting for the display's refresh when showing.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // An operator's own choice of video driver is left alone; otherwise only
  // a real display will do.
  const bool driver_chosen = isSet("SDL_VIDEODRIVER");
  if (!driver_chosen && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY"))
    throw noDisplay();
  if (!driver_chosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, isSet("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    const std::string reason = sdlReason();
    SDL_Quit();
    if (driver_chosen) throw RunFailure("cannot open the window: " + reason);
    throw noDisplay();
  }
}

void SdlBackend::openWindow() {
  int scale = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
    scale = std::max(1, std::min(usable.w / kScreenWidth, usable.h / kScreenHeight));

  window_ = SDL_CreateWindow(titleWith("").c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kScreenWidth * scale, kScreenHeight * scale, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    const std::string reason = sdlReason();
    close();
    throw RunFailure("cannot open the window: " + reason);
  }
  SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight);

  // Without a graphics processor (a virtual display, a remote session) the
  // OpenGL renderer falls back to a software rasterizer that costs several
  // times what SDL's own software renderer drawing straight into the window
  // does; an operator's SDL_RENDER_DRIVER choice is left alone.
  const bool driver_chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  bool software_opengl = !driver_chosen && !mayHaveGraphicsDevice();
  if (!software_opengl) {
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    software_opengl = renderer_ != nullptr && !driver_chosen && rendersThroughSoftwareOpenGl(renderer_);
  }
  if (software_opengl) {
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ != nullptr) {
    SDL_RenderSetLogicalSize(renderer_, kScreenWidth, kScreenHeight);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kScreenWidth, kScreenHeight);
  }
  if (renderer_ == nullptr || texture_ == nullptr) {
    const std::string reason = sdlReason();
    close();
    throw RunFailure("cannot draw in the window: " + reason);
  }

  // Only key presses, text and window events matter; the rest would only
  // wake the event wait.
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  SDL_EventState(SDL_KEYUP, SDL_IGNORE);
  SDL_StartTextInput();
  // A status set before the window opened (a replay's) goes into its title.
  title_changed_ = true;
  updateTitle();
}

SdlBackend::~SdlBackend() { close(); }

void SdlBackend::close() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) {
    SDL_StopTextInput();
    // A key that arrived while SDL waited for events made SDL send a wake-up
    // message to the window over a second connection to the display; should
    // the display see the window destroyed first, that message fails and
    // the X library ends the program with status 1. Give it time to arrive.
    SDL_PumpEvents();
    SDL_Delay(50);
    SDL_DestroyWindow(window_);
  }
  const bool was_open = window_ != nullptr || SDL_WasInit(SDL_INIT_VIDEO) != 0;
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (was_open) SDL_Quit();
}

void SdlBackend::attach(const FrameBuffer& frame) {
  if (window_ == nullptr) openWindow();
  frame_ = &frame;
  frame.dirty = true;
}

// --- keys ---

void SdlBackend::queueKey(const std::string& key) {
  // A full buffer drops further keys, as a PC keyboard buffer does.
  if (key.empty() || key.size() > 2 || key_count_ == kKeyQueueSize) return;
  QueuedKey& slot = keys_[(key_head_ + key_count_) % kKeyQueueSize];
  slot.bytes[0] = key[0];
  slot.bytes[1] = key.size() > 1 ? key[1] : '\0';
  slot.length = static_cast<uint8_t>(key.size());
  ++key_count_;
}

std::optional<std::string> SdlBackend::takeKey() {
  if (key_count_ == 0) return std::nullopt;
  const QueuedKey& slot = keys_[key_head_];
  std::string key(slot.bytes, slot.length);
  key_head_ = (key_head_ + 1) % kKeyQueueSize;
  --key_count_;
  return key;
}

double SdlBackend::steadySeconds() {
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

void SdlBackend::show() {
  presentIfDue();
  updateTitle();
}

void SdlBackend::waitForEvents(double deadline) {
  if (window_ == nullptr || closed_) return;
  for (;;) {
    show();
    if (hasKey() || closed_) return;
    const double left = deadline - steadySeconds();
    if (left <= 0) return;
    // SDL waits in whole milliseconds: below one, the rest is slept off.
    if (left < 0.001) {
      SDL_Delay(0);
      continue;
    }
    int wait = left > 1.0 ? 1000 : truncatedInt32(left * 1000.0);
    for (const int due : {millisecondsUntilPresentDue(), millisecondsUntilNoticeEnds()})
      if (due >= 0) wait = std::min(wait, std::max(due, 1));
    waitForEventsFor(std::max(wait, 1));
  }
}

void SdlBackend::setStatus(std::string_view text) {
  status_ = std::string(text);
  notice_.clear();
  title_changed_ = true;
  updateTitle();
}

void SdlBackend::notify(std::string_view text) {
  notice_ = std::string(text);
  notice_until_ = Clock::now() + kNoticeTime;
  title_changed_ = true;
  updateTitle();
}

void SdlBackend::updateTitle() {
  if (!notice_.empty() && Clock::now() >= notice_until_) {
    notice_.clear();
    title_changed_ = true;
  }
  if (!title_changed_ || window_ == nullptr) return;
  title_changed_ = false;
  SDL_SetWindowTitle(window_, titleWith(notice_.empty() ? status_ : notice_).c_str());
}

int SdlBackend::millisecondsUntilNoticeEnds() const {
  if (notice_.empty()) return -1;
  const auto remaining = notice_until_ - Clock::now();
  if (remaining <= Clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(remaining).count());
}

void SdlBackend::pumpEvents() {
  if (window_ == nullptr) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handleEvent(event);
}

void SdlBackend::waitForEventsFor(int milliseconds) {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, milliseconds) != 0) {
    handleEvent(event);
    pumpEvents();
  }
}

void SdlBackend::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        closed_ = true;
      } else {
        // Exposed, resized, restored, ...: the window needs its picture again.
        needs_present_ = true;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      if (event.type == SDL_RENDER_DEVICE_RESET && renderer_ != nullptr) {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
      }
      if (frame_ != nullptr) frame_->dirty = true;
      needs_present_ = true;
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& sym = event.key.keysym;
      const KeyPress press = translateKeyDown(sym.sym, sym.scancode, sym.mod);
      drop_text_ = press.consumes_text;
      if (press.action == KeyAction::kKey) queueKey(press.key);
      if (press.action == KeyAction::kScreenshot) takeScreenshot();
      if (press.action == KeyAction::kToggleFullscreen) toggleFullscreen();
      break;
    }
    case SDL_TEXTINPUT:
      if (drop_text_) {
        drop_text_ = false;  // the press that typed it has been delivered already
        break;
      }
      for (const char code : translateTextInput(event.text.text)) queueKey(std::string(1, code));
      break;
    default:
      break;
  }
}

// --- showing the frame ---

int SdlBackend::millisecondsUntilPresentDue() const {
  const bool changed = needs_present_ || (frame_ != nullptr && frame_->dirty);
  if (!changed) return -1;
  const auto remaining = last_present_ + kPresentInterval - Clock::now();
  if (remaining <= Clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(remaining).count());
}

void SdlBackend::presentIfDue() {
  if (millisecondsUntilPresentDue() == 0) present();
}

void SdlBackend::present() {
  if (renderer_ == nullptr || texture_ == nullptr) return;
  if (frame_ != nullptr && frame_->dirty) {
    // Readouts are reprinted every step whether or not they changed; a frame
    // equal to the one on show is not shown again.
    if (!needs_present_ && shown_ == frame_->pixels) {
      frame_->dirty = false;
      return;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
      const std::array<uint32_t, 256>& palette = argbPalette();
      const uint8_t* source = frame_->pixels.data();
      auto* row_start = static_cast<uint8_t*>(pixels);
      for (int y = 0; y < kScreenHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(row_start + static_cast<ptrdiff_t>(y) * pitch);
        for (int x = 0; x < kScreenWidth; ++x) row[x] = palette[source[x]];
        source += kScreenWidth;
      }
      SDL_UnlockTexture(texture_);
      shown_ = frame_->pixels;
      frame_->dirty = false;
    }
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  last_present_ = Clock::now();
  needs_present_ = false;
}

void SdlBackend::toggleFullscreen() {
  if (window_ == nullptr) return;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                    SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  needs_present_ = true;
}

void SdlBackend::takeScreenshot() {
  if (frame_ == nullptr) return;
  const std::string name = screenshotName();
  const std::string reason = writePng(*frame_, name);
  if (!reason.empty()) std::fprintf(stderr, "bathysim: screenshot %s not saved: %s\n", name.c_str(), reason.c_str());
}

// --- the clock ---

double SdlBackend::clockSeconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t seconds = now.tv_sec;
  // Minute number, rounded down also before 1970.
  const int64_t minute = seconds >= 0 ? seconds / 60 : -((-seconds + 59) / 60);
  if (minute != offset_minute_) {
    const std::time_t t = now.tv_sec;
    std::tm local{};
    utc_offset_seconds_ = localtime_r(&t, &local) != nullptr ? local.tm_gmtoff : 0;
    offset_minute_ = minute;
  }
  int64_t of_day = (seconds + utc_offset_seconds_) % 86400;
  if (of_day < 0) of_day += 86400;
  return static_cast<double>(of_day) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace bathysim
