#include "driver/bench.h"

// There is no search to time yet.
void bench(int) {}
