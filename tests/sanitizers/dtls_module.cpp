// A library loaded with dlopen whose thread-local block glibc allocates on
// each thread's first use (dynamic TLS), for leak_check.cpp.
thread_local char moduleBlock[40];

extern "C" char* moduleThreadBlock() { return moduleBlock; }
