// The page's loop: the session stepped on the browser's own timers. Each
// turn lets the session advance for a few milliseconds, hands the canvas
// the frame, and sets the next turn: at once while a fast run goes on (a
// message to itself, which no timer's minimum delay holds back), when the
// session says (the next quarter second, the next paced step), or at the
// next key. The browser has its thread between turns.
#pragma once

#include <emscripten.h>

#include <functional>
#include <memory>
#include <utility>

#include "backends/web/web_backend.h"
#include "session/session.h"

namespace bathysim {

// Sets the page's next turn `milliseconds` from now (0: as soon as the
// browser has handled what waits), replacing one set before.
EM_JS(void, page_next_turn, (double milliseconds), {
  if (Module.bathysimTurnTimer) {
    clearTimeout(Module.bathysimTurnTimer);
    Module.bathysimTurnTimer = 0;
  }
  const turn = () => { if (Module._bathysim_page_turn) Module._bathysim_page_turn(); };
  if (milliseconds > 0) {
    Module.bathysimTurnTimer = setTimeout(() => { Module.bathysimTurnTimer = 0; turn(); }, milliseconds);
    return;
  }
  if (!Module.bathysimTurnChannel) {
    Module.bathysimTurnChannel = new MessageChannel();
    Module.bathysimTurnChannel.port1.onmessage = () => { Module.bathysimTurnQueued = false; turn(); };
  }
  if (!Module.bathysimTurnQueued) {
    Module.bathysimTurnQueued = true;
    Module.bathysimTurnChannel.port2.postMessage(0);
  }
});

class PageLoop {
 public:
  // `on_end` is told the exit status once the program has ended,
  // `on_failure` the message of a failure the run cannot recover from.
  PageLoop(WebBackend& canvas, std::function<void(int status)> on_end,
           std::function<void(const std::string& message)> on_failure)
      : canvas_(canvas), on_end_(std::move(on_end)), on_failure_(std::move(on_failure)) {}

  void start(std::unique_ptr<Session> session) {
    session_ = std::move(session);
    page_next_turn(0);
  }
  Session* session() { return session_.get(); }

  // A key from the canvas: handled at once, in a turn of its own, so that
  // the page sees its effect before the next event (the text at a prompt).
  void press(std::string key) {
    if (!session_) return;
    session_->press(std::move(key));
    turn();
  }

  void turn() {
    if (!session_) return;
    // A browser frame's share: the rest of the frame is the page's.
    constexpr double kTurnSeconds = 0.012;
    Advance done;
    try {
      done = session_->advance(Session::kNoStepLimit, canvas_.steadySeconds() + kTurnSeconds);
    } catch (const std::exception& failure) {
      session_.reset();
      on_failure_(failure.what());
      return;
    }
    canvas_.showIfChanged();
    switch (done.state) {
      case Advance::State::kEnded:
        canvas_.showNow();
        on_end_(done.status);
        session_.reset();
        return;
      case Advance::State::kStepped: page_next_turn(0); return;
      case Advance::State::kWaitingForKey: return;
      case Advance::State::kWaitingUntil: {
        // The browser's timers wait at least about 4 ms once they follow
        // one another: a shorter wait is spent turning at once.
        const double left_ms = (done.until - canvas_.steadySeconds()) * 1000.0;
        page_next_turn(left_ms > 5.0 ? left_ms - 1.0 : 0);
        return;
      }
    }
  }

 private:
  WebBackend& canvas_;
  std::function<void(int)> on_end_;
  std::function<void(const std::string&)> on_failure_;
  std::unique_ptr<Session> session_;
};

}  // namespace bathysim
