// Linked into every program of the sanitizer build (cmake/KapBuild.cmake), so that a test binary
// run by hand behaves as under ctest. Options given in the environment still win.

extern "C" {

// Leaks are faults too; a report stops the program with an error.
const char* __asan_default_options() { return "detect_leaks=1:check_initialization_order=1:strict_init_order=1"; }

// Undefined behaviour is reported with the stack that led to it.
const char* __ubsan_default_options() { return "print_stacktrace=1"; }

// Only leaks inside system libraries are suppressed; the file says which and why.
const char* __lsan_default_options() { return "suppressions=" KAPITEL_LSAN_SUPPRESSIONS ":print_suppressions=0"; }

}
