// The fiber's stack (mapped, with a guard page below it) and the switches,
// annotated for AddressSanitizer as its fiber interface asks.
#include "api/fiber.h"

#include <cstdint>
#include <new>
#include <stdexcept>

#include <sys/mman.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define BATHYSIM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BATHYSIM_ASAN 1
#endif
#endif

#ifdef BATHYSIM_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace bathysim {

namespace {

size_t pageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

}  // namespace

Fiber::Fiber(std::function<void()> body, size_t stack_size)
    : body_(std::move(body)), stack_size_(stack_size) {
  // Pages are only made resident as the stack grows into them.
  stack_ = mmap(nullptr, stack_size_, PROT_READ | PROT_WRITE,
                MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (stack_ == MAP_FAILED) {
    stack_ = nullptr;
    throw std::bad_alloc();
  }
  // The stack grows downwards, so an overflow reaches the lowest page first and faults there
  // instead of overwriting whatever is mapped below. The usable stack is one page less than
  // stack_size_: with 4096-byte pages, 8 MiB leaves 8384512 bytes.
  mprotect(stack_, pageSize(), PROT_NONE);
#ifdef BATHYSIM_STACK_SWITCH
  fiber_sp_ = prepareStack(static_cast<char*>(stack_) + stack_size_, &Fiber::run, this);
#else
  if (getcontext(&fiber_context_) != 0) throw std::runtime_error("getcontext failed");
  fiber_context_.uc_stack.ss_sp = stack_;
  fiber_context_.uc_stack.ss_size = stack_size_;
  fiber_context_.uc_link = nullptr;
  // makecontext passes int arguments, so the pointer travels as two 32-bit halves that entry()
  // joins again: 0x7f1234567890 goes as low 0x34567890 and high 0x7f12.
  const auto self = reinterpret_cast<uintptr_t>(this);
  makecontext(&fiber_context_, reinterpret_cast<void (*)()>(&Fiber::entry), 2,
              static_cast<unsigned int>(self & 0xffffffffu), static_cast<unsigned int>(self >> 32));
#endif
}

Fiber::~Fiber() {
  if (stack_ != nullptr) munmap(stack_, stack_size_);
}

void Fiber::entry(unsigned int low, unsigned int high) {
  run(reinterpret_cast<Fiber*>((static_cast<uintptr_t>(high) << 32) | low));
}

void Fiber::run(void* self) {
  auto* fiber = static_cast<Fiber*>(self);
  fiber->switchIn();
  fiber->body_();
  fiber->finished_ = true;
  // Has to come last: once finished_ is set, resume() never switches back here, and run() has no
  // caller frame to return to.
  fiber->switchOut(true);
}

void Fiber::resume() {
  // A finished body has nothing left to continue, and running_ stays true while the body runs, so
  // a resume() made from inside the fiber returns at once.
  if (finished_ || running_) return;
  running_ = true;
  started_ = true;
#ifdef BATHYSIM_ASAN
  __sanitizer_start_switch_fiber(&caller_fake_stack_, stack_, stack_size_);
#endif
#ifdef BATHYSIM_STACK_SWITCH
  bathysim_stack_switch(&caller_sp_, fiber_sp_);
#else
  swapcontext(&caller_context_, &fiber_context_);
#endif
#ifdef BATHYSIM_ASAN
  __sanitizer_finish_switch_fiber(caller_fake_stack_, nullptr, nullptr);
#endif
  running_ = false;
}

void Fiber::suspend() {
  switchOut(false);
  switchIn();
}

void Fiber::switchIn() {
#ifdef BATHYSIM_ASAN
  // The caller's stack bounds are taken afresh at every entry, because the next resume() may come
  // from another stack; switchOut() names them as its destination.
  __sanitizer_finish_switch_fiber(fiber_fake_stack_, &caller_stack_bottom_, &caller_stack_size_);
#endif
}

void Fiber::switchOut(bool last) {
#ifdef BATHYSIM_ASAN
  // A null save slot tells AddressSanitizer that this stack is done with, so its fake frames are
  // released.
  __sanitizer_start_switch_fiber(last ? nullptr : &fiber_fake_stack_, caller_stack_bottom_,
                                 caller_stack_size_);
#else
  (void)last;
#endif
#ifdef BATHYSIM_STACK_SWITCH
  // The last switch leaves a stack that is never switched to again.
  bathysim_stack_switch(&fiber_sp_, caller_sp_);
#else
  if (last) {
    setcontext(&caller_context_);
  } else {
    swapcontext(&fiber_context_, &caller_context_);
  }
#endif
}

}  // namespace bathysim
