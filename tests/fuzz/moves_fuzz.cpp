// libFuzzer target: move generation with make and unmake. From one of the sample positions
// (standard and Chess960)
// the input bytes play a game: legal moves picked by index, take-backs and null moves. After
// every step the whole-position invariant must hold, and every move of the list must make
// and unmake back to an identical position.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/position_check.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/movegen.h"

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    check_position(what);
    std::abort();
}

bool same_snapshot(const PositionSnapshot& a, const PositionSnapshot& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every pseudo-legal move of the root list: legal ones keep the invariant, leave the
// mover's king safe, and unmake restores the position exactly. The capture generator
// yields nothing the full generator does not.
void check_every_move() {
    PositionSnapshot before, after;
    save_position(before);
    gen_root_moves();
    const int first = list_start[0], last = list_end[0];
    for (int i = first; i < last; i++) {
        const Move move = move_stack[i].move;
        if (!make_move(move)) continue;
        check_position("after make_move");
        if (attacked(side, piece_square[16 * xside])) fail("a move left its king attacked");
        unmake_move();
        save_position(after);
        if (!same_snapshot(before, after)) fail("unmake did not restore the position");
    }
    ply = 1;
    list_start[1] = last;
    gen_captures();
    for (int i = list_start[1]; i < list_end[1]; i++) {
        bool found = false;
        for (int j = first; j < last && !found; j++)
            found = move_stack[j].move == move_stack[i].move;
        if (!found) fail("a capture-generator move is missing from the full list");
    }
    gen_root_moves();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepare_position_code();
    if (size == 0) return 0;
    const int pick = data[0] % (sample_fen_count + chess960_fen_count);
    const char* fen =
        pick < sample_fen_count ? sample_fens[pick] : chess960_fens[pick - sample_fen_count];
    if (!load_position(fen)) std::abort();
    check_position("after the set-up");
    check_every_move();

    for (size_t i = 1; i < size && game_ply < max_game_plies; i++) {
        const uint8_t b = data[i];
        if (b == 0xFF) {
            if (attacked(xside, piece_square[16 * side])) continue;
            if (!make_null_move()) fail("null move refused");
            check_position("after the null move");
            unmake_move();
            gen_root_moves();
            check_position("after taking back the null move");
        } else if (b >= 0xE0) {
            if (game_ply == 0) continue;
            unmake_move();
            gen_root_moves();
            check_position("after taking back a move");
        } else {
            Move moves[max_moves_per_ply];
            const int count = legal_moves(moves, max_moves_per_ply);
            if (count == 0) break;
            if (!make_move(moves[b % count])) fail("a legal move was refused");
            gen_root_moves();
            check_position("after a move");
        }
        check_every_move();
    }
    return 0;
}
