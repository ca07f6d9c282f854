// Mesa's shader compiler keeps a few allocations for the life of the process; they are not ours to free,
// so leak checking is off for this binary only (address checking stays on).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
