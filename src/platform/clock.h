// platform/clock.h: the one clock the engine reads.
#pragma once
#include <cstdint>

// Milliseconds since the process started, from a steady clock; never wraps during a run.
int32_t tick_count();
