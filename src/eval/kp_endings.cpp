#include "eval/kp_endings.h"

#include <cstdlib>

#include "eval/material.h"
#include "eval/pawn_files.h"
#include "eval/terms.h"

namespace {

constexpr int32_t WHITE_PAWN = make_cell(WHITE, PAWN);
constexpr int32_t BLACK_PAWN = make_cell(BLACK, PAWN);

// The king's place in a pawn ending, seen from Black (White's king reads it mirrored):
// forward is good, and the home rank a little better in the corners than in the centre.
// clang-format off
constexpr int32_t pawn_king_table_64[64] = {
     0,  1,  2,  3,  3,  2,  1,  0,  // 8
    10, 11, 12, 13, 13, 12, 11, 10,  // 7
    20, 21, 22, 23, 23, 22, 21, 20,  // 6
    30, 31, 32, 33, 33, 32, 31, 30,  // 5
    40, 41, 42, 43, 43, 42, 41, 40,  // 4
    50, 51, 52, 53, 53, 52, 51, 50,  // 3
    50, 51, 52, 53, 53, 52, 51, 50,  // 2
    42, 45, 47, 48, 48, 47, 45, 42,  // 1
};
// clang-format on
constexpr CellTable pawn_king_table = expand_64(pawn_king_table_64);

// By the steps a passed pawn still needs to promote.
constexpr int32_t race_bonus_table[7] = {0, 100, 75, 50, 30, 10, 5};
int32_t race_bonus(int steps) { return steps >= 0 && steps < 7 ? race_bonus_table[steps] : 0; }

// By the file distance of the outside passer from the other side's pawns.
constexpr int32_t outside_bonus[10] = {0, 0, 20, 25, 29, 32, 34, 34, 34, 34};

constexpr int king_index(Square s) { return (s / 16 - 2) * 8 + s % 16 - 1; }

inline bool at(int file, int rank, int32_t cell) { return board[square_of(file, rank)] == cell; }
inline bool king_at(Square king, int file, int rank) { return king == square_of(file, rank); }

// Fortresses in which the White king holds two Black pawns with one pawn of its own.
bool white_king_fortress(Square wk, Square bk) {
    const int32_t W = WHITE_PAWN, B = BLACK_PAWN;
    if ((king_at(wk, 3, 1) || king_at(wk, 4, 2)) && at(2, 2, W) && at(2, 3, B) && at(3, 2, B) &&
        !king_at(bk, 1, 2) && !king_at(bk, 1, 1))
        return true;
    if ((king_at(wk, 6, 1) || king_at(wk, 5, 2)) && at(7, 2, W) && at(7, 3, B) && at(6, 2, B) &&
        !king_at(bk, 8, 2) && !king_at(bk, 8, 1))
        return true;
    if ((king_at(wk, 1, 2) || king_at(wk, 2, 2) || king_at(wk, 1, 1) || king_at(wk, 2, 1)) &&
        at(1, 3, W) && at(1, 4, B) && (at(2, 3, B) || at(2, 2, B)))
        return true;
    return (king_at(wk, 7, 2) || king_at(wk, 8, 2) || king_at(wk, 7, 1) || king_at(wk, 8, 1)) &&
           at(8, 3, W) && at(8, 4, B) && (at(7, 3, B) || at(7, 2, B));
}

// The same fortresses with the colours exchanged.
bool black_king_fortress(Square wk, Square bk) {
    const int32_t W = WHITE_PAWN, B = BLACK_PAWN;
    if ((king_at(bk, 3, 8) || king_at(bk, 4, 7)) && at(2, 7, B) && at(2, 6, W) && at(3, 7, W) &&
        !king_at(wk, 1, 8) && !king_at(wk, 1, 7))
        return true;
    if ((king_at(bk, 6, 8) || king_at(bk, 5, 7)) && at(7, 7, B) && at(7, 6, W) && at(6, 7, W) &&
        !king_at(wk, 8, 8) && !king_at(wk, 8, 7))
        return true;
    if ((king_at(bk, 1, 8) || king_at(bk, 2, 8) || king_at(bk, 1, 7) || king_at(bk, 2, 7)) &&
        at(1, 6, B) && at(1, 5, W) && (at(2, 6, W) || at(2, 7, W)))
        return true;
    return (king_at(bk, 7, 8) || king_at(bk, 8, 8) || king_at(bk, 7, 7) || king_at(bk, 8, 7)) &&
           at(8, 6, B) && at(8, 5, W) && (at(7, 6, W) || at(7, 7, W));
}

// One step of a king walking toward the corner of a rook-pawn file on target_row.
Square walk_step(Square king, int pawn_file, int target_row) {
    const int row = king / 16, file = king % 16;
    const int toward_file = file < pawn_file ? 1 : file > pawn_file ? -1 : 0;
    if (row != target_row) {
        king += row < target_row ? 16 : -16;
        if (std::abs(file - pawn_file) > 2) king += toward_file;
    } else {
        king += toward_file;
    }
    return king;
}

Square walk(Square king, int steps, int pawn_file, int target_row) {
    for (int i = 0; i < steps; i++) king = walk_step(king, pawn_file, target_row);
    return king;
}

// Squares on the file in front of a pawn (toward row 2 for step -16) that hold anything.
int occupied_ahead(Square s, int step) {
    int count = 0;
    for (Square t = s + step; board[t] != OFFBOARD_CELL; t += step)
        if (board[t] != EMPTY_CELL) count++;
    return count;
}

}  // namespace

Score kpk_probe(bool white_has_pawn, Square strong, Square weak, Square pawn) {
    const bool pawn_side_to_move = (side == WHITE) == white_has_pawn;
    if (file_of(pawn) >= 5) {
        pawn = reflect_file(pawn);
        strong = reflect_file(strong);
        weak = reflect_file(weak);
    }
    const int row = pawn / 16;
    const int index = (file_of(pawn) * 6 + row - 9) * 8192 + king_index(weak) * 128 +
                      king_index(strong) * 2 + (pawn_side_to_move ? 0 : 1);
    if (!(kpk_table[index / 8] >> (index % 8) & 1)) return -100;
    const int x = (file_of(strong) == file_of(pawn) && strong < pawn ? 1 : 0) + (row - 2) -
                  (row == 8 ? 1 : 0);
    return queen_material - 2 * x;
}

Score eval_pawns() {
    const Square wk = piece_square[0], bk = piece_square[16];
    const int32_t wtm = side == WHITE ? 1 : 0, btm = 1 - wtm;
    const int32_t pw = pawn_material[WHITE], pb = pawn_material[BLACK];

    // Collect the pawns; with no pieces on the board every pawn slot holds a pawn.
    Square white_pawns[8], black_pawns[8];
    int white_count = 0, black_count = 0;
    for (int slot = 8; slot < 16; slot++)
        if (piece_square[slot] >= 0) white_pawns[white_count++] = piece_square[slot];
    for (int slot = 24; slot < 32; slot++)
        if (piece_square[slot] >= 0) black_pawns[black_count++] = piece_square[slot];

    // A single pawn: the table knows.
    if (pw + pb == 100) {
        if (pw == 100) return kpk_probe(true, wk, bk, white_pawns[0]);
        return -kpk_probe(false, mirror_square[bk], mirror_square[wk],
                          mirror_square[black_pawns[0]]);
    }

    // Blocked rook pawns: the king that takes the other pawn first is left with a one-pawn
    // ending against the other king walking to the corner.
    if (pw == 100 && pb == 100) {
        const Square wp = white_pawns[0], bp = black_pawns[0];
        const int f = file_of(wp);
        if ((f == 1 || f == 8) && file_of(bp) == f && wp / 16 - bp / 16 == 1) {
            const int dw = kdist[wk][bp], db = kdist[bk][wp];
            if (dw - wtm < db - 2) return kpk_probe(true, bp, walk(bk, dw, f, 2), wp) + 100;
            if (db - btm < dw - 2)
                return -(kpk_probe(false, mirror_square[wp], mirror_square[walk(wk, db, f, 9)],
                                   mirror_square[bp]) +
                         100);
        }
    }

    if (pw == 100 && pb == 200 && white_king_fortress(wk, bk)) return 100;
    if (pb == 100 && pw == 200 && black_king_fortress(wk, bk)) return -100;

    int32_t s = pawn_king_table.v[mirror_square[wk]] - pawn_king_table.v[bk];
    int white_best = 32, black_best = 32, white_passer_file = 0, black_passer_file = 0;

    bool white_rook_file_only = true;
    int white_rook_file = 0;
    for (int i = 0; i < white_count; i++) {
        const Square q = white_pawns[i];
        const int f = file_of(q), r = q / 16;
        if ((f != 1 && f != 8) || (white_rook_file != 0 && white_rook_file != f))
            white_rook_file_only = false;
        white_rook_file = f;
        if (r < white_pawn_row(f)) s -= 8;

        bool weak = board[q - 16] != EMPTY_CELL;
        if (!weak && r >= 5) {
            int n = (board[q - 33] == BLACK_PAWN) + (board[q - 31] == BLACK_PAWN);
            if (n != 0) n -= (board[q - 1] == WHITE_PAWN) + (board[q + 1] == WHITE_PAWN);
            weak = n > 0;
        }
        if (weak) s -= 6;

        const bool guarded = board[q + 15] == WHITE_PAWN || board[q + 17] == WHITE_PAWN;
        if (!guarded) {
            const int d = kdist[bk][q];
            s -= weak ? 32 - 4 * d : 16 - 2 * d;
            if (d == 1) s -= weak ? 30 : 20;
        }

        if (r - wtm <= black_pawn_row(f - 1) && r <= black_pawn_row(f) &&
            r - wtm <= black_pawn_row(f + 1)) {
            int steps = (r - 2) + occupied_ahead(q, -16);
            if (r == 8) steps--;
            if (std::abs(file_of(wk) - f) == 1 && std::abs(file_of(bk) - f) == 1 && wk / 16 <= r &&
                bk / 16 < r && r < 6)
                steps--;
            const int32_t bonus = race_bonus(steps);
            s += bonus;
            if (guarded) s += 2 * bonus;
            const Square promotion = square_of(f, 8);
            const int wd = kdist[wk][promotion], bd = kdist[bk][promotion];
            int x = wd - wtm < bd ? 2 : bd - steps + wtm;
            x += wtm;
            if (x > 1) {
                s += 2 * bonus;
                if (steps < white_best) white_best = steps, white_passer_file = f;
            }
            s += kdist[bk][q - 16] * (12 - steps);
        }
        s += (9 - r) * 2;
    }

    bool black_rook_file_only = true;
    int black_rook_file = 0;
    for (int i = 0; i < black_count; i++) {
        const Square q = black_pawns[i];
        const int f = file_of(q), r = q / 16;
        if ((f != 1 && f != 8) || (black_rook_file != 0 && black_rook_file != f))
            black_rook_file_only = false;
        black_rook_file = f;
        if (black_pawn_row(f) < r) s += 8;

        bool weak = board[q + 16] != EMPTY_CELL;
        if (!weak && q < 105) {
            int n = (board[q + 31] == WHITE_PAWN) + (board[q + 33] == WHITE_PAWN);
            if (n != 0) n -= (board[q - 1] == BLACK_PAWN) + (board[q + 1] == BLACK_PAWN);
            weak = n > 0;
        }
        if (weak) s += 6;

        const bool guarded = board[q - 17] == BLACK_PAWN || board[q - 15] == BLACK_PAWN;
        if (!guarded) {
            const int d = kdist[wk][q];
            s += weak ? 32 - 4 * d : 16 - 2 * d;
            if (d == 1) s += weak ? 30 : 20;
        }

        if (white_pawn_row(f - 1) <= r + btm && white_pawn_row(f) <= r &&
            white_pawn_row(f + 1) <= r + btm) {
            int steps = (9 - r) + occupied_ahead(q, 16);
            if (r == 3) steps--;
            if (std::abs(file_of(wk) - f) == 1 && std::abs(file_of(bk) - f) == 1 && r < wk / 16 &&
                bk / 16 >= r && r > 4)
                steps--;
            const int32_t bonus = race_bonus(steps);
            s -= bonus;
            if (guarded) s -= 2 * bonus;
            const Square promotion = square_of(f, 1);
            const int wd = kdist[wk][promotion], bd = kdist[bk][promotion];
            int x = wd + btm < bd ? wd - steps + btm : 2;
            x += btm;
            if (x > 1) {
                s -= 2 * bonus;
                if (steps < black_best) black_best = steps, black_passer_file = f;
            }
            s -= kdist[wk][q + 16] * (12 - steps);
        }
        s -= (r - 2) * 2;
    }

    // The pawn race.
    const int wb = white_best, bb = black_best;
    if (bb < 32 && wb == 32) s -= (30 - bb) * 20;
    if (wb < 32 && bb == 32) s += (30 - wb) * 20;
    if (wb < 32 && bb < 32) {
        if (std::abs(bb - wb) < 2) {
            int first = -1;  // the side that promotes first
            if (bb == wb)
                first = side;
            else if (wtm && wb - bb == 1)
                first = BLACK;
            else if (btm && bb - wb == 1)
                first = WHITE;
            if (first >= 0) {
                // The other side's king, seen from the first side's end of the board.
                const Square k = first == WHITE ? bk : mirror_square[wk];
                const int e = file_of(k), row = k / 16;
                const int other_file = first == WHITE ? black_passer_file : white_passer_file;
                const Score won = first == WHITE ? queen_material : -queen_material;
                if (row >= 4 && row <= 6 &&
                    (((e == 1 || e == 8) && std::abs(other_file - e) <= 1) || e == other_file))
                    return won;
                const bool both_rook_files = (white_passer_file == 1 && black_passer_file == 8) ||
                                             (white_passer_file == 8 && black_passer_file == 1);
                if (both_rook_files && (row < 7 || std::abs(e - other_file) > 1)) return won;
            }
        }
        if ((wtm && wb - bb == 1) || (btm && bb - wb == 1)) {
            s += (race_bonus(bb) - race_bonus(wb)) * 2;
        } else {
            const int t = bb - wb;
            if (wb - bb < wtm + 1)
                s += t < btm + 1 ? 40 * t : 60 * t + 300;
            else
                s += 60 * t - 300;
        }
    }

    // Outside pawns: a wing of pawns far from the other side's.
    if (white_count > 0 && black_count > 0) {
        int fw = 9, lw = 0, fb = 9, lb = 0;
        for (int f = 1; f <= 8; f++) {
            if (white_pawn_row(f) != 2) fw = f < fw ? f : fw, lw = f;
            if (black_pawn_row(f) != 9) fb = f < fb ? f : fb, lb = f;
        }
        int wo = 0, bo = 0;
        if (fw + 1 < fb && fw + 3 < lw)
            wo = fb - fw;
        else if (fb + 1 < fw && fb + 3 < lb)
            bo = fw - fb;
        if (lb < lw - 1 && fw + 3 < lw)
            wo += lw - lb;
        else if (lw < lb - 1 && fb + 3 < lb)
            bo += lb - lw;
        s += outside_bonus[wo < 9 ? wo : 9] - outside_bonus[bo < 9 ? bo : 9];
    }

    if (pb < pw)
        s += pw / 20;
    else if (pw < pb)
        s -= pb / 20;
    s *= 2;

    // Rook pawns alone do not win without a passer that runs.
    if (s > 0 && white_rook_file_only && wb == 32)
        s = pb - pw;
    else if (s < 0 && black_rook_file_only && bb == 32)
        s = pw - pb;

    if (s > 0 && pw == 200 && pb >= 200 && black_king_fortress(wk, bk))
        s = pb - 200;
    else if (s < 0 && pb == 200 && pw >= 200 && white_king_fortress(wk, bk))
        s = pw - 200;
    return s;
}
