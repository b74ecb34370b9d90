// Move generation, make and unmake speed: perft with every leaf played through make_move.
#include <benchmark/benchmark.h>

#include "position/board.h"
#include "position/fen.h"
#include "position/perft.h"
#include "support/perft_positions.h"

namespace {

void run_perft(benchmark::State& state, const char* fen, int depth) {
    init_distance_tables();
    if (!load_position(fen)) {
        state.SkipWithError("position refused");
        return;
    }
    uint64_t nodes = 0;
    for (auto _ : state) nodes += perft(depth);
    state.counters["nps"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
}

void start_position(benchmark::State& state) { run_perft(state, perft_positions::start, 5); }

void kiwipete(benchmark::State& state) { run_perft(state, perft_positions::kiwipete, 4); }

void endgame(benchmark::State& state) { run_perft(state, perft_positions::position_3, 6); }

}  // namespace

BENCHMARK(start_position)->Unit(benchmark::kMillisecond);
BENCHMARK(kiwipete)->Unit(benchmark::kMillisecond);
BENCHMARK(endgame)->Unit(benchmark::kMillisecond);
