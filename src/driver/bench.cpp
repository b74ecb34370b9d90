#include "driver/bench.h"

#include <cstdio>

#include "driver/book.h"
#include "driver/game.h"
#include "platform/clock.h"
#include "position/board.h"
#include "position/makemove.h"
#include "search/search.h"
#include "search/timecontrol.h"

namespace {

using namespace piece_cells;

// 1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - - 0 1
// clang-format off
constexpr int32_t bench_cells_64[64] = {
    E, r, b, E, E, r, k, E,  // 8
    p, E, E, E, E, p, p, p,  // 7
    E, p, E, q, p, E, n, E,  // 6
    E, E, E, n, E, E, N, E,  // 5
    E, E, p, P, E, E, E, E,  // 4
    E, E, P, E, E, E, P, E,  // 3
    P, P, Q, E, E, P, B, P,  // 2
    R, E, B, E, R, E, K, E,  // 1
};

constexpr int32_t bench_slots_64[64] = {
    -1, 18, 20, -1, -1, 19, 16, -1,  // 8
    24, -1, -1, -1, -1, 28, 29, 30,  // 7
    -1, 25, -1, 17, 27, -1, 22, -1,  // 6
    -1, -1, -1, 23, -1, -1,  6, -1,  // 5
    -1, -1, 26, 11, -1, -1, -1, -1,  // 4
    -1, -1, 10, -1, -1, -1, 13, -1,  // 3
     8,  9,  1, -1, -1, 12,  5, 14,  // 2
     2, -1,  4, -1,  3, -1,  0, -1,  // 1
};
// clang-format on

}  // namespace

void bench(int depth) {
    in_book = false;
    set_up_position(bench_cells_64, bench_slots_64, WHITE, 0);
    limits.time_budget = 100000;
    limits.max_depth = depth;
    limits.fixed_time = true;

    // The count is the single-line search's fingerprint, whatever MultiPV the GUI set.
    const int32_t lines = multi_pv;
    multi_pv = 1;
    int32_t best_time = 0;
    for (int run = 0; run < 3; run++) {
        clear_tables();
        think();
        unmake_to_root();
        const int32_t time = tick_count() - search_start;
        std::printf("Time: %7d ms\n", time);
        if (run == 0 || time < best_time) best_time = time;
    }
    std::printf("\nNodes: %llu\nBest time: %7d\n", (unsigned long long)node_count, best_time);
    if (best_time != 0) {
        std::printf("Nodes per second: %lld\n",
                    (long long)(double(node_count) * 1000.0 / double(best_time)));
        limits.max_depth = no_depth_limit;
    } else {
        std::printf("(invalid)\n");
    }
    // The benchmark's fixed search must not carry over into the game.
    limits.fixed_time = false;
    multi_pv = lines;
    std::fflush(stdout);
}
