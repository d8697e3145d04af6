// Exits with one leak for LeakSanitizer to report (leak_check.sh checks the
// report), while a thread is alive whose dynamic TLS block starts 16 bytes
// into a page. Up to GCC 13 the runtime's __tls_get_addr interceptor takes
// such a block for one with glibc 2.19's header in front of it and records a
// range read from the allocator's chunk header instead; the leak check's
// tracer then scans that range and dies ("Tracer caught signal 11") unless
// the interception is off (env.sh).
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>

// Without a quarantine a freed block is the next one of its size handed out,
// which is how the module's block is placed.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=0:thread_local_quarantine_size_kb=0"; }

namespace {

constexpr size_t kModuleBlockSize = 40;  // dtls_module.cpp's block
constexpr uintptr_t kMisreadOffset = 16;  // sizeof the 2.19 header: two words

void* volatile sink;

__attribute__((noinline)) void leakOneBlock() {
  sink = std::malloc(4242);
  sink = nullptr;
}

// Overwrites the dead stack below the caller, where a copy of the leaked
// pointer could otherwise be found.
__attribute__((noinline)) void scrubStack() {
  volatile char scratch[4096];
  for (size_t i = 0; i < sizeof scratch; ++i) scratch[i] = 0;
}

// Frees a block of the module block's size that starts kMisreadOffset into a
// page, so that glibc allocates the module's block there.
bool freeAMisreadPlace() {
  for (int i = 0; i < 1 << 16; ++i) {
    void* p = std::malloc(kModuleBlockSize);
    if (reinterpret_cast<uintptr_t>(p) % 4096 == kMisreadOffset) {
      std::free(p);
      return true;
    }
    // The others stay allocated so that the next try gets a new place.
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: leak_check DTLS_MODULE\n");
    return 2;
  }
  void* module = dlopen(argv[1], RTLD_NOW);
  if (module == nullptr) {
    std::fprintf(stderr, "leak_check: %s\n", dlerror());
    return 2;
  }
  auto moduleThreadBlock = reinterpret_cast<char* (*)()>(dlsym(module, "moduleThreadBlock"));
  if (moduleThreadBlock == nullptr) {
    std::fprintf(stderr, "leak_check: the module has no moduleThreadBlock\n");
    return 2;
  }

  std::promise<uintptr_t> placed;
  std::future<uintptr_t> placedAt = placed.get_future();
  std::thread([&placed, moduleThreadBlock] {
    const bool freed = freeAMisreadPlace();
    const uintptr_t block = reinterpret_cast<uintptr_t>(moduleThreadBlock());  // allocated now
    placed.set_value(freed ? block : 0);
    for (;;) pause();  // alive through the leak check at exit
  }).detach();

  const uintptr_t block = placedAt.get();
  if (block % 4096 != kMisreadOffset) {
    std::fprintf(stderr, "leak_check: expected the module's TLS block %zu bytes into a page, found it at %#zx\n",
                 size_t(kMisreadOffset), size_t(block));
    return 2;
  }
  std::printf("leak_check: the thread's dynamic TLS block is at %#zx\n", size_t(block));
  std::fflush(stdout);
  leakOneBlock();
  scrubStack();
  return 0;
}
