// Run-time defaults of the sanitizer build, linked into every executable and read by the
// sanitizer run-times as the program starts. ASAN_OPTIONS, UBSAN_OPTIONS, LSAN_OPTIONS and
// TSAN_OPTIONS in the environment still take precedence.

#define KORV_SANITIZER_DEFAULT extern "C" __attribute__((used, visibility("default"))) const char *

#ifdef __SANITIZE_ADDRESS__
KORV_SANITIZER_DEFAULT __asan_default_options()
{
    return "detect_leaks=1";
}
KORV_SANITIZER_DEFAULT __lsan_default_options()
{
    return "suppressions=" KORV_SANITIZE_DIR "/lsan.supp:print_suppressions=0";
}
KORV_SANITIZER_DEFAULT __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
#endif

#ifdef __SANITIZE_THREAD__
// ignore_noninstrumented_modules: the allocations, copies and frees that Qt and the other system
// libraries make inside themselves are not checked. They are built without the thread checker,
// so it sees those calls but not the locks Qt takes around them (Qt's own thread pool, which
// paints and scales images, hands its buffers over under such locks), and would report each as
// a race. Accesses made by our own code, to any memory, are still checked.
KORV_SANITIZER_DEFAULT __tsan_default_options()
{
    return "suppressions=" KORV_SANITIZE_DIR "/tsan.supp:print_suppressions=0:second_deadlock_stack=1:"
           "ignore_noninstrumented_modules=1";
}
#endif
