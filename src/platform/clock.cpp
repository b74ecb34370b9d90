#include "platform/clock.h"

#include <chrono>

int32_t tick_count() {
    static const auto start = std::chrono::steady_clock::now();
    auto elapsed = std::chrono::steady_clock::now() - start;
    return int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

// Reading the clock once during static initialisation puts its origin at the start of the
// process rather than at the first search.
[[maybe_unused]] static const int32_t clock_origin_fixed = tick_count();
