#include "driver/suite.h"

#include <cstdio>

void run_test_suite(int, char**) {
    std::fprintf(stderr, "Tarkon: the test-suite mode is not available in this build\n");
}
