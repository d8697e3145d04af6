// The processor's vector register state that a thread carries into the
// computations. Compiled shaders (Mesa's, on the thread that draws) return
// with the upper halves of the AVX registers in use, and a thread started
// from there inherits them; on processors that keep those halves apart,
// every SSE instruction of the map steps then waits on them, many times
// slower. Loops over map steps clear them before they start.
#pragma once

namespace core {

// vzeroupper where the processor has AVX; nothing elsewhere.
void clearUpperVectorState();

// Whether the upper halves of the AVX registers are in use on this thread;
// false where the processor cannot tell (no XGETBV with ECX = 1).
bool upperVectorStateInUse();

// Whether upperVectorStateInUse() can tell.
bool canTellUpperVectorState();

}  // namespace core
