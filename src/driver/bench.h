// driver/bench.h: the "bench" command, which times a fixed search.
#pragma once

// Searches the benchmark position three times to depth and prints times and speed.
void bench(int depth);
