// A switch between two stacks that keeps only what the x86-64 calling
// convention asks a callee to keep (the callee-saved registers, the x87 and
// SSE control words): unlike swapcontext it makes no system call for the
// signal mask, which would otherwise be two system calls a step for a
// caller that steps one at a time. Other machines use ucontext.
#pragma once

#if defined(__x86_64__) && defined(__linux__)
#define BATHYSIM_STACK_SWITCH 1

namespace bathysim {

// Saves the running context's stack pointer in *save and continues the one
// saved in `load` (by an earlier switch or by prepareStack).
extern "C" void bathysim_stack_switch(void** save, void* load);

// A stack pointer for bathysim_stack_switch that starts entry(arg) on the
// stack whose highest address is `top`; entry must never return.
void* prepareStack(void* top, void (*entry)(void*), void* arg);

}  // namespace bathysim

#endif
