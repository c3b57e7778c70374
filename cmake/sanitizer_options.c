// The options every sanitized program of this tree starts with; ASAN_OPTIONS still overrides each.
//
// intercept_tls_get_addr=0: the runtimes of GCC 12 and clang 14 take the bounds of a dynamic TLS
// block from a header glibc stopped writing in 2.25, whenever the block starts 16 bytes past a page
// boundary. glibc now mallocs these blocks, so at that offset the runtime reads the allocator's own
// chunk header as a start and a size, and the leak check's thread stopper faults scanning that range
// at exit ("Tracer caught signal 11"). Mesa's driver threads make many such blocks. Without the
// interception the blocks are plain heap, reached through each thread's DTV, and are still scanned.
__attribute__((visibility("default"), used)) const char* __asan_default_options(void) {
    return "intercept_tls_get_addr=0";
}
