// The X library's handler of a connection that broke.
#include "backends/sdl/lost_display.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace bathysim {

namespace {

// The X library's types, as its header declares them (the display is opaque here).
using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler handler);

std::function<void()>& lostHandler() {
  static std::function<void()> handler;
  return handler;
}

int displayLost(void*) {
  std::fprintf(stderr, "bathysim: the display went away; the dive ends there\n");
  if (lostHandler()) {
    try {
      lostHandler()();
    } catch (...) {
    }
  }
  std::exit(0);
}

}  // namespace

void watchForLostDisplay(std::function<void()> on_lost) {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (x11 == nullptr) return;
  const auto set_handler = reinterpret_cast<SetIoErrorHandler>(dlsym(x11, "XSetIOErrorHandler"));
  if (set_handler != nullptr) {
    lostHandler() = std::move(on_lost);
    set_handler(displayLost);
  }
  dlclose(x11);  // SDL keeps its own reference
}

}  // namespace bathysim
