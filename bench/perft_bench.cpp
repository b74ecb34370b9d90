// Move generation, make and unmake speed: perft with every leaf played through make_move.
#include <benchmark/benchmark.h>

#include "position/board.h"
#include "position/fen.h"
#include "position/perft.h"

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

void start_position(benchmark::State& state) {
    run_perft(state, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5);
}

void kiwipete(benchmark::State& state) {
    run_perft(state, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4);
}

void endgame(benchmark::State& state) {
    run_perft(state, "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 6);
}

}  // namespace

BENCHMARK(start_position)->Unit(benchmark::kMillisecond);
BENCHMARK(kiwipete)->Unit(benchmark::kMillisecond);
BENCHMARK(endgame)->Unit(benchmark::kMillisecond);
