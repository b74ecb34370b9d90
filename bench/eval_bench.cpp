// Evaluation speed over a fixed set of positions from random games: openings,
// middlegames and endings, with the pawn hash hit as in a search or missed every time.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "eval/eval.h"
#include "eval/pawn_hash.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "search/tt.h"

namespace {

const char* const starts[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/5pk1/6p1/3P4/2P5/8/5PPP/6K1 w - - 0 1",
    "4r1k1/pp3ppp/8/8/8/8/PP3PPP/4R1K1 w - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
};

// About three hundred positions, every third ply of a few random games from each start.
std::vector<PositionSnapshot> sample_positions() {
    static std::vector<PositionSnapshot> positions;
    if (!positions.empty()) return positions;
    init_distance_tables();
    if (!tt_table) {
        allocate_tt();
        allocate_pawn_hash();
    }
    std::mt19937 random(2026);
    for (const char* fen : starts)
        for (int game = 0; game < 5; game++) {
            load_position(fen);
            for (int moves = 0; moves < 30; moves++) {
                ply = 0;
                gen_moves();
                std::vector<Move> legal;
                for (int i = list_start[0]; i < list_end[0]; i++)
                    if (make_move(move_stack[i].move)) {
                        legal.push_back(move_stack[i].move);
                        unmake_move();
                    }
                if (legal.empty()) break;
                make_move(legal[random() % legal.size()]);
                ply = 0;
                if (moves % 3 == 2) {
                    positions.emplace_back();
                    save_position(positions.back());
                }
            }
        }
    return positions;
}

// Pawn structures repeat as they do in a search: after the first round every probe hits.
void evaluate_with_pawn_hash(benchmark::State& state) {
    const std::vector<PositionSnapshot> positions = sample_positions();
    clear_pawn_hash();
    int64_t count = 0;
    for (auto _ : state)
        for (const PositionSnapshot& position : positions) {
            restore_position(position);
            benchmark::DoNotOptimize(evaluate(-10000, 10000));
            count++;
        }
    state.SetItemsProcessed(count);
}

// Every evaluation scores the pawns afresh.
void evaluate_pawn_hash_missed(benchmark::State& state) {
    const std::vector<PositionSnapshot> positions = sample_positions();
    int64_t count = 0;
    for (auto _ : state)
        for (const PositionSnapshot& position : positions) {
            restore_position(position);
            if (PawnEntry* entry = const_cast<PawnEntry*>(pawn_probe(pawn_key))) entry->key = 0;
            benchmark::DoNotOptimize(evaluate(-10000, 10000));
            count++;
        }
    state.SetItemsProcessed(count);
}

// The cost of setting up the positions alone, to subtract from the two above.
void restore_only(benchmark::State& state) {
    const std::vector<PositionSnapshot> positions = sample_positions();
    int64_t count = 0;
    for (auto _ : state)
        for (const PositionSnapshot& position : positions) {
            restore_position(position);
            benchmark::DoNotOptimize(board[0]);
            count++;
        }
    state.SetItemsProcessed(count);
}

}  // namespace

BENCHMARK(evaluate_with_pawn_hash);
BENCHMARK(evaluate_pawn_hash_missed);
BENCHMARK(restore_only);
