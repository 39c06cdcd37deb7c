#pragma once

#include <cstdlib>
#include <cstring>

namespace kap::test {

// True in the sanitizer build's test runs (set by ctest there). Instrumented code runs several
// times slower, so tests that walk the whole story take a shorter road: the normal build walks it
// all, this build checks the same code for memory faults on part of it.
inline bool UnderSanitizers() {
    const char* value = std::getenv("KAPITEL_SANITIZED");
    return value && std::strcmp(value, "1") == 0;
}

}  // namespace kap::test
