#include "fuzz/position_check.h"

#include <cstdio>
#include <cstdlib>

#include "driver/config.h"
#include "eval/pawn_hash.h"
#include "position/board.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "search/tt.h"

const char* const sample_fens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "4k3/1P6/8/3pP3/8/8/6p1/4K3 w - d6 0 1",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
    "7k/8/8/8/8/8/8/K7 w - - 99 120",
    "k7/8/8/8/8/8/QQQQQQQQ/QK6 b - - 0 1",
};
const int sample_fen_count = int(sizeof sample_fens / sizeof sample_fens[0]);

const char* const chess960_fens[] = {
    "qrnbnkbr/pppppppp/8/8/8/8/PPPPPPPP/QRNBNKBR w HBhb - 0 1",
    "rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1",
    "1rk4r/8/8/8/8/8/8/1RK4R w HBhb - 0 1",
    "r5kr/8/8/8/8/8/8/R5KR w HAha - 0 1",
    "2r1kr2/8/8/8/8/8/8/2R1KR2 w FCfc - 0 1",
    "5rkr/8/8/8/8/8/8/5RKR w Hh - 0 1",
    "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1",
    "b2k3n/pp1p1prQ/6N1/4p1p1/PPPp1q2/r3P1bP/5PP1/1BR1KR2 b FC c3 0 19",
};
const int chess960_fen_count = int(sizeof chess960_fens / sizeof chess960_fens[0]);

void prepare_position_code() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    init_distance_tables();
    hash_mask = (1u << 10) - 1;
    pawn_hash_mask = (1u << 7) - 1;
    if (!allocate_tt() || !allocate_pawn_hash()) std::abort();
}

std::string fen_of_position() {
    std::string fen;
    for (int rank = 8; rank >= 1; rank--) {
        int gap = 0;
        for (int file = 1; file <= 8; file++) {
            const int32_t cell = board[square_of(file, rank)];
            if (cell == EMPTY_CELL) {
                gap++;
                continue;
            }
            if (gap) fen += char('0' + gap), gap = 0;
            const char letter = piece_letters[cell_type(cell)];
            fen += cell_colour(cell) == WHITE ? letter : char(letter - 'A' + 'a');
        }
        if (gap) fen += char('0' + gap);
        if (rank > 1) fen += '/';
    }
    fen += side == WHITE ? " w " : " b ";
    std::string castling;
    if (castle_rights & 1) castling += 'K';
    if (castle_rights & 2) castling += 'Q';
    if (castle_rights & 4) castling += 'k';
    if (castle_rights & 8) castling += 'q';
    fen += castling.empty() ? "-" : castling;
    if (ep_square >= 0) {
        fen += ' ';
        fen += char('a' - 1 + file_of(ep_square));
        fen += char('0' + rank_of(ep_square));
    } else {
        fen += " -";
    }
    return fen + " " + std::to_string(fifty) + " 1";
}

int legal_moves(Move* moves, int capacity) {
    gen_moves();
    int count = 0;
    for (int i = list_start[ply]; i < list_end[ply] && count < capacity; i++) {
        const Move move = move_stack[i].move;
        if (!make_move(move)) continue;
        unmake_move();
        moves[count++] = move;
    }
    return count;
}
