// The x86-64 stack switch and the first frame of a new stack (see
// stack_switch.h). The frame a switch leaves on a stack, from its saved
// stack pointer up: x87 control word, MXCSR (8 bytes each), r15, r14, r13,
// r12, rbx, rbp, the return address.
#include "api/stack_switch.h"

#ifdef BATHYSIM_STACK_SWITCH

#include <cstdint>

asm(R"(
  .text
  .globl bathysim_stack_switch
  .hidden bathysim_stack_switch
  .type bathysim_stack_switch, @function
bathysim_stack_switch:
  .cfi_startproc
  pushq %rbp
  pushq %rbx
  pushq %r12
  pushq %r13
  pushq %r14
  pushq %r15
  subq $16, %rsp
  stmxcsr 8(%rsp)
  fnstcw (%rsp)
  movq %rsp, (%rdi)
  movq %rsi, %rsp
  fldcw (%rsp)
  ldmxcsr 8(%rsp)
  addq $16, %rsp
  popq %r15
  popq %r14
  popq %r13
  popq %r12
  popq %rbx
  popq %rbp
  ret
  .cfi_endproc
  .size bathysim_stack_switch, .-bathysim_stack_switch

  .globl bathysim_stack_start
  .hidden bathysim_stack_start
  .type bathysim_stack_start, @function
bathysim_stack_start:
  .cfi_startproc
  .cfi_undefined rip
  movq %rbx, %rdi
  callq *%r12
  ud2
  .cfi_endproc
  .size bathysim_stack_start, .-bathysim_stack_start
)");

extern "C" void bathysim_stack_start();

namespace bathysim {

void* prepareStack(void* top, void (*entry)(void*), void* arg) {
  // bathysim_stack_start is "returned" into with the stack 16-byte aligned,
  // as before a call.
  auto aligned = (reinterpret_cast<uintptr_t>(top) & ~uintptr_t{15}) - 16;
  auto* slot = reinterpret_cast<uint64_t*>(aligned);
  uint32_t mxcsr = 0;
  uint16_t x87 = 0;
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  asm volatile("fnstcw %0" : "=m"(x87));
  slot[-1] = reinterpret_cast<uintptr_t>(&bathysim_stack_start);
  slot[-2] = 0;                                      // rbp
  slot[-3] = reinterpret_cast<uintptr_t>(arg);       // rbx
  slot[-4] = reinterpret_cast<uintptr_t>(entry);     // r12
  slot[-5] = 0;                                      // r13
  slot[-6] = 0;                                      // r14
  slot[-7] = 0;                                      // r15
  slot[-8] = mxcsr;
  slot[-9] = x87;
  return &slot[-9];
}

}  // namespace bathysim

#endif
