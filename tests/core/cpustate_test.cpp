// The upper vector state: a thread started from a thread that has it in use
// starts with it in use, and clearing it leaves it unused.
#include <gtest/gtest.h>

#include <thread>

#include "core/cpustate.h"

namespace {

#if defined(__x86_64__)
// Plain assembly: a function compiled for AVX would clear the state itself
// on return.
void dirtyUpperHalves() { asm volatile("vpcmpeqd %%ymm0, %%ymm0, %%ymm0" ::: "xmm0"); }

TEST(UpperVectorState, ClearingItLeavesItUnusedAlsoAfterAThreadInheritedIt) {
  if (!__builtin_cpu_supports("avx") || !core::canTellUpperVectorState())
    GTEST_SKIP() << "this processor has no AVX or cannot tell the state";
  dirtyUpperHalves();
  if (!core::upperVectorStateInUse()) GTEST_SKIP() << "this processor does not report the upper halves in use";
  bool inheritedInUse = false, clearedInUse = true;
  std::thread worker([&] {
    inheritedInUse = core::upperVectorStateInUse();
    core::clearUpperVectorState();
    clearedInUse = core::upperVectorStateInUse();
  });
  worker.join();
  core::clearUpperVectorState();
  const bool here = core::upperVectorStateInUse();
  EXPECT_TRUE(inheritedInUse) << "expected a new thread to start with its starter's upper halves in use, found them "
                                 "unused: then the workers need no clearing";
  EXPECT_FALSE(clearedInUse) << "expected the worker's upper halves unused after clearing, found them in use";
  EXPECT_FALSE(here) << "expected this thread's upper halves unused after clearing, found them in use";
}
#endif

}  // namespace
