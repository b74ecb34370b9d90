// platform/clock.h: the one clock the engine reads.
#pragma once
#include <cstdint>

// Milliseconds since the process started, from a steady clock; never wraps during a run.
int32_t tick_count();

// Clocks, deadlines and budgets are kept within a billion units either way (eleven days
// of milliseconds, four months of centiseconds), so that adding or charging time to them
// can never overflow.
constexpr int64_t clock_limit = 1000000000;
constexpr int64_t clamp_to_clock_limit(int64_t value) {
    return value > clock_limit ? clock_limit : value < -clock_limit ? -clock_limit : value;
}
