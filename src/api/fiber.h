// Fiber: a function run on a stack of its own, which can hand control back
// to its caller at any depth (suspend) and be resumed there later. The
// library runs a whole session on one, so that a caller can step the
// simulator n times and get control back while the run sits inside the
// main cycle. AddressSanitizer is told of every switch.
#pragma once

#include <cstddef>
#include <functional>

#include <ucontext.h>

#include "api/stack_switch.h"

namespace bathysim {

class Fiber {
 public:
  // `body` runs on the first resume(); it must not let an exception out.
  explicit Fiber(std::function<void()> body, size_t stack_size = size_t{8} << 20);
  ~Fiber();
  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;

  // Runs the fiber until it suspends or its body returns.
  void resume();
  // From inside the fiber: back to the caller of resume().
  void suspend();
  bool finished() const { return finished_; }

 private:
  static void entry(unsigned int low, unsigned int high);
  static void run(void* self);
  void switchIn();
  void switchOut(bool last);

  std::function<void()> body_;
  void* stack_ = nullptr;
  size_t stack_size_;
#ifdef BATHYSIM_STACK_SWITCH
  void* fiber_sp_ = nullptr;
  void* caller_sp_ = nullptr;
#else
  ucontext_t fiber_context_{};
  ucontext_t caller_context_{};
#endif
  bool started_ = false;
  bool finished_ = false;
  bool running_ = false;
  // AddressSanitizer's view of the two stacks.
  void* caller_fake_stack_ = nullptr;
  void* fiber_fake_stack_ = nullptr;
  const void* caller_stack_bottom_ = nullptr;
  size_t caller_stack_size_ = 0;
};

}  // namespace bathysim
