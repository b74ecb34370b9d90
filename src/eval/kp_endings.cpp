#include "eval/kp_endings.h"

#include <cstdlib>

#include "eval/material.h"
#include "eval/pawn_files.h"
#include "eval/terms.h"

namespace {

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

inline bool at(int file, int rank, int32_t cell) { return cell_at(file, rank) == cell; }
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

// The pawns of both sides, from the piece lists: with no pieces on the board every pawn
// slot in use holds a pawn.
struct PawnLists {
    Square white[8], black[8];
    int white_count = 0, black_count = 0;
};

PawnLists collect_pawns() {
    PawnLists pawns;
    for (int slot = 8; slot < 16; slot++)
        if (piece_square[slot] >= 0) pawns.white[pawns.white_count++] = piece_square[slot];
    for (int slot = 24; slot < 32; slot++)
        if (piece_square[slot] >= 0) pawns.black[pawns.black_count++] = piece_square[slot];
    return pawns;
}

// Endings the table settles: a single pawn, and two blocked rook pawns where one king takes
// the other pawn first and is left with a one-pawn ending against the other king walking
// to the corner. True, with the score, when the position is one of them.
bool known_pawn_ending(const PawnLists& pawns, Square wk, Square bk, int32_t wtm, int32_t btm,
                       Score& score) {
    const int32_t pw = pawn_material[WHITE], pb = pawn_material[BLACK];
    if (pw + pb == 100) {
        if (pw == 100)
            score = kpk_probe(true, wk, bk, pawns.white[0]);
        else
            score = -kpk_probe(false, mirror_square[bk], mirror_square[wk],
                               mirror_square[pawns.black[0]]);
        return true;
    }
    if (pw != 100 || pb != 100) return false;
    const Square wp = pawns.white[0], bp = pawns.black[0];
    const int file = file_of(wp);
    if ((file != 1 && file != 8) || file_of(bp) != file || wp / 16 - bp / 16 != 1) return false;
    const int white_walk = kdist[wk][bp], black_walk = kdist[bk][wp];
    if (white_walk - wtm < black_walk - 2) {
        score = kpk_probe(true, bp, walk(bk, white_walk, file, 2), wp) + 100;
        return true;
    }
    if (black_walk - btm < white_walk - 2) {
        score = -(kpk_probe(false, mirror_square[wp], mirror_square[walk(wk, black_walk, file, 9)],
                            mirror_square[bp]) +
                  100);
        return true;
    }
    return false;
}

constexpr int no_passer = 32;  // best_steps when no passer outruns the other king

// What one side's pawns are worth, from White's view, and what the race and the rook-pawn
// rule need to know of them.
struct SideTerms {
    int32_t score = 0;
    int best_steps = no_passer;  // steps to promote of the fastest passer the king cannot catch
    int passer_file = 0;         // and its file
    bool rook_file_only = true;  // every pawn stands on one and the same rook file
};

// True when the pawn is not on the same rook file as the pawns before it; rook_file keeps
// the file of the last pawn seen.
bool leaves_rook_file(int file, int& rook_file) {
    const bool leaves = (file != 1 && file != 8) || (rook_file != 0 && rook_file != file);
    rook_file = file;
    return leaves;
}

SideTerms white_pawn_terms(const PawnLists& pawns, Square wk, Square bk, int32_t wtm) {
    SideTerms terms;
    int rook_file = 0;
    for (int i = 0; i < pawns.white_count; i++) {
        const Square pawn = pawns.white[i];
        const int file = file_of(pawn), row = pawn / 16;
        if (leaves_rook_file(file, rook_file)) terms.rook_file_only = false;
        if (row < white_pawn_row(file)) terms.score -= 8;  // another pawn behind it

        // Weak: blocked, or unable to advance past more attackers than it has supporters.
        bool weak = board[pawn - 16] != EMPTY_CELL;
        if (!weak && row >= 5) {
            int attackers = (board[pawn - 33] == BLACK_PAWN) + (board[pawn - 31] == BLACK_PAWN);
            if (attackers != 0)
                attackers -= (board[pawn - 1] == WHITE_PAWN) + (board[pawn + 1] == WHITE_PAWN);
            weak = attackers > 0;
        }
        if (weak) terms.score -= 6;

        // An unguarded pawn is worth less the nearer the other king is.
        const bool guarded = board[pawn + 15] == WHITE_PAWN || board[pawn + 17] == WHITE_PAWN;
        if (!guarded) {
            const int distance = kdist[bk][pawn];
            terms.score -= weak ? 32 - 4 * distance : 16 - 2 * distance;
            if (distance == 1) terms.score -= weak ? 30 : 20;
        }

        // A passer: worth more the nearer it is to promotion, and more again when the other
        // king cannot catch it.
        if (row - wtm <= black_pawn_row(file - 1) && row <= black_pawn_row(file) &&
            row - wtm <= black_pawn_row(file + 1)) {
            int steps = (row - 2) + occupied_ahead(pawn, -16);
            if (row == 8) steps--;
            if (std::abs(file_of(wk) - file) == 1 && std::abs(file_of(bk) - file) == 1 &&
                wk / 16 <= row && bk / 16 < row && row < 6)
                steps--;
            const int32_t bonus = race_bonus(steps);
            terms.score += bonus;
            if (guarded) terms.score += 2 * bonus;
            const Square promotion = square_of(file, 8);
            const int own_king = kdist[wk][promotion], other_king = kdist[bk][promotion];
            int lead = own_king - wtm < other_king ? 2 : other_king - steps + wtm;
            lead += wtm;
            if (lead > 1) {
                terms.score += 2 * bonus;
                if (steps < terms.best_steps) terms.best_steps = steps, terms.passer_file = file;
            }
            terms.score += kdist[bk][pawn - 16] * (12 - steps);
        }
        terms.score += (9 - row) * 2;
    }
    return terms;
}

// Black's pawns, as white_pawn_terms with the board turned round (but for the catch rule,
// which counts the kings' tempo its own way).
SideTerms black_pawn_terms(const PawnLists& pawns, Square wk, Square bk, int32_t btm) {
    SideTerms terms;
    int rook_file = 0;
    for (int i = 0; i < pawns.black_count; i++) {
        const Square pawn = pawns.black[i];
        const int file = file_of(pawn), row = pawn / 16;
        if (leaves_rook_file(file, rook_file)) terms.rook_file_only = false;
        if (black_pawn_row(file) < row) terms.score += 8;

        bool weak = board[pawn + 16] != EMPTY_CELL;
        if (!weak && row <= 6) {
            int attackers = (board[pawn + 31] == WHITE_PAWN) + (board[pawn + 33] == WHITE_PAWN);
            if (attackers != 0)
                attackers -= (board[pawn - 1] == BLACK_PAWN) + (board[pawn + 1] == BLACK_PAWN);
            weak = attackers > 0;
        }
        if (weak) terms.score += 6;

        const bool guarded = board[pawn - 17] == BLACK_PAWN || board[pawn - 15] == BLACK_PAWN;
        if (!guarded) {
            const int distance = kdist[wk][pawn];
            terms.score += weak ? 32 - 4 * distance : 16 - 2 * distance;
            if (distance == 1) terms.score += weak ? 30 : 20;
        }

        if (white_pawn_row(file - 1) <= row + btm && white_pawn_row(file) <= row &&
            white_pawn_row(file + 1) <= row + btm) {
            int steps = (9 - row) + occupied_ahead(pawn, 16);
            if (row == 3) steps--;
            if (std::abs(file_of(wk) - file) == 1 && std::abs(file_of(bk) - file) == 1 &&
                row < wk / 16 && bk / 16 >= row && row > 4)
                steps--;
            const int32_t bonus = race_bonus(steps);
            terms.score -= bonus;
            if (guarded) terms.score -= 2 * bonus;
            const Square promotion = square_of(file, 1);
            const int other_king = kdist[wk][promotion], own_king = kdist[bk][promotion];
            int lead = other_king + btm < own_king ? other_king - steps + btm : 2;
            lead += btm;
            if (lead > 1) {
                terms.score -= 2 * bonus;
                if (steps < terms.best_steps) terms.best_steps = steps, terms.passer_file = file;
            }
            terms.score -= kdist[wk][pawn + 16] * (12 - steps);
        }
        terms.score -= (row - 2) * 2;
    }
    return terms;
}

// The race of the two sides' fastest passers, from White's view. When one side queens
// first with the other king too far to stop the new queen, the race is the whole score
// and decided is set.
Score race_term(const SideTerms& white, const SideTerms& black, Square wk, Square bk, int32_t wtm,
                int32_t btm, bool& decided) {
    const int wb = white.best_steps, bb = black.best_steps;
    if (bb < no_passer && wb == no_passer) return -(30 - bb) * 20;
    if (wb < no_passer && bb == no_passer) return (30 - wb) * 20;
    if (wb == no_passer && bb == no_passer) return 0;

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
            const int other_file = first == WHITE ? black.passer_file : white.passer_file;
            const bool king_in_front =
                row >= 4 && row <= 6 &&
                (((e == 1 || e == 8) && std::abs(other_file - e) <= 1) || e == other_file);
            const bool both_rook_files = (white.passer_file == 1 && black.passer_file == 8) ||
                                         (white.passer_file == 8 && black.passer_file == 1);
            if (king_in_front || (both_rook_files && (row < 7 || std::abs(e - other_file) > 1))) {
                decided = true;
                return first == WHITE ? queen_material : -queen_material;
            }
        }
    }
    if ((wtm && wb - bb == 1) || (btm && bb - wb == 1))
        return (race_bonus(bb) - race_bonus(wb)) * 2;
    const int t = bb - wb;
    if (wb - bb < wtm + 1) return t < btm + 1 ? 40 * t : 60 * t + 300;
    return 60 * t - 300;
}

// Outside pawns: a wing of pawns far from the other side's, from White's view.
Score outside_pawns_term(const PawnLists& pawns) {
    if (pawns.white_count == 0 || pawns.black_count == 0) return 0;
    int fw = 9, lw = 0, fb = 9, lb = 0;  // each side's first and last file with a pawn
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
    return outside_bonus[wo < 9 ? wo : 9] - outside_bonus[bo < 9 ? bo : 9];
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
    const PawnLists pawns = collect_pawns();

    Score known;
    if (known_pawn_ending(pawns, wk, bk, wtm, btm, known)) return known;
    if (pw == 100 && pb == 200 && white_king_fortress(wk, bk)) return 100;
    if (pb == 100 && pw == 200 && black_king_fortress(wk, bk)) return -100;

    const SideTerms white = white_pawn_terms(pawns, wk, bk, wtm);
    const SideTerms black = black_pawn_terms(pawns, wk, bk, btm);
    bool decided = false;
    const Score race = race_term(white, black, wk, bk, wtm, btm, decided);
    if (decided) return race;

    int32_t s = pawn_king_table.v[mirror_square[wk]] - pawn_king_table.v[bk] + white.score +
                black.score + race + outside_pawns_term(pawns);
    if (pb < pw)
        s += pw / 20;
    else if (pw < pb)
        s -= pb / 20;
    s *= 2;

    // Rook pawns alone do not win without a passer that runs.
    if (s > 0 && white.rook_file_only && white.best_steps == no_passer)
        s = pb - pw;
    else if (s < 0 && black.rook_file_only && black.best_steps == no_passer)
        s = pw - pb;

    if (s > 0 && pw == 200 && pb >= 200 && black_king_fortress(wk, bk))
        s = pb - 200;
    else if (s < 0 && pb == 200 && pw >= 200 && white_king_fortress(wk, bk))
        s = pw - 200;
    return s;
}
