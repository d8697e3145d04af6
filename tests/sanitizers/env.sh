# The sanitizers' options for runs of the sanitizer build: sourced by
# scripts/test --sanitize; source it to run build-asan/ programs by hand.
sanitizer_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# intercept_tls_get_addr=0: GCC 12's runtime records each thread's dynamic
# TLS blocks (those of dlopen'ed libraries: Mesa's driver, Qt's plugins) in
# its __tls_get_addr interceptor, and takes a block that starts 16 bytes into
# a page for one behind glibc 2.19's header: it reads the block's "range"
# from the allocator's chunk header in front of it. About one such block in
# 64 lands there, by the order of allocations, so a run that has one alive
# at exit fails every time ("Tracer caught signal 11", LeakSanitizer's fatal
# error) however often it is repeated, and another does not. Off, nothing is
# recorded; since glibc 2.19 those blocks come from malloc in the dynamic
# linker, which the leak check takes as reachable and scans like the heap,
# so no root is lost. leak_check.sh shows a leak still found with such a
# thread alive.
export ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0:suppressions=$sanitizer_dir/asan.supp"
export LSAN_OPTIONS="suppressions=$sanitizer_dir/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$sanitizer_dir/ubsan.supp"
