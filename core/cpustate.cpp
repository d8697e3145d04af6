// The vector register state, through CPUID and XGETBV.
#include "core/cpustate.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace core {

void clearUpperVectorState() {
#if defined(__x86_64__)
  static const bool avx = __builtin_cpu_supports("avx");
  // vzeroupper keeps the low 128 bits, which is all the SSE code uses.
  if (avx) asm volatile("vzeroupper");
#endif
}

bool canTellUpperVectorState() {
#if defined(__x86_64__)
  static const bool can = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // OSXSAVE (CPUID 1, ECX bit 27), then XGETBV with ECX = 1 (CPUID 0xD
    // sub-leaf 1, EAX bit 2).
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & (1u << 27))) return false;
    if (__get_cpuid_max(0, nullptr) < 0xD) return false;
    __cpuid_count(0xD, 1, a, b, c, d);
    return (a & (1u << 2)) != 0;
  }();
  return can;
#else
  return false;
#endif
}

bool upperVectorStateInUse() {
#if defined(__x86_64__)
  if (!canTellUpperVectorState()) return false;
  unsigned low = 0, high = 0;
  asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
  // The upper halves of ymm0-15 (bit 2) and of zmm0-15 (bit 6).
  return (low & ((1u << 2) | (1u << 6))) != 0;
#else
  return false;
#endif
}

}  // namespace core
