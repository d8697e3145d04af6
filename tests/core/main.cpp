// The core's tests: no display, no toolkit, no OpenGL. This program links
// the core alone, so a dependency of the core on anything else fails here.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
